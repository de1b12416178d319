/*
 * Passes text from callers to one writer thread through a string guarded by a mutex. Append adds
 * to the string and wakes the thread, which takes all of it as a batch and writes it with the lock
 * released. Drain waits for the thread's signal after a batch.
 */
#include "record/RecordingWriter.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

RecordingWriter::RecordingWriter(const std::filesystem::path& file)
    : name_(file.string()), file_(std::fopen(file.c_str(), "wb")) {
    if (!file_) throw std::runtime_error("cannot write " + name_ + ": " + std::strerror(errno));
    thread_ = std::thread([this] { Run(); });
}

RecordingWriter::~RecordingWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RecordingWriter::Append(std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        queued_ += text;
    }
    wake_.notify_one();
}

void RecordingWriter::Drain() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since the last batch may still be on its way to the file.
    drained_.wait(lock, [this] { return queued_.empty() && !writing_; });
}

bool RecordingWriter::Healthy() const {
    std::lock_guard lock(mutex_);
    return !failed_;
}

void RecordingWriter::Run() {
    std::string batch;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        // Stopping takes effect only once the queue is empty, so the destructor's join waits for
        // the remaining text.
        if (queued_.empty() && stopping_) return;
        batch.swap(queued_);
        queued_.clear();
        writing_ = true;
        lock.unlock();
        const bool written =
            std::fwrite(batch.data(), 1, batch.size(), file_.get()) == batch.size() &&
            std::fflush(file_.get()) == 0;
        // Saved at once, before later calls can change errno.
        const int error = errno;
        lock.lock();
        writing_ = false;
        if (!written && !failed_) {
            failed_ = true;
            std::cerr << "spacebattle: the recording " << name_
                      << " could not be written: " << std::strerror(error) << std::endl;
        }
        drained_.notify_all();
    }
}
