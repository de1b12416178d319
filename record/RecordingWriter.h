#pragma once
// Appends text to a file from a thread of its own: the game's thread only hands the text over,
// so a slow disk never delays a frame. Each batch is flushed to the system at once, so what
// was handed over survives the program crashing.

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class RecordingWriter {
  public:
    // Throws std::runtime_error when the file cannot be created.
    explicit RecordingWriter(const std::filesystem::path& file);
    // Writes what is still queued, then closes the file.
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    void Append(std::string_view text);
    // Waits until everything appended so far has been handed to the system.
    void Drain();
    // Whether every write so far succeeded (a failure is also reported once on stderr).
    bool Healthy() const;

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    void Run();

    std::string name_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::string queued_;
    bool stopping_ = false;
    bool writing_ = false; // a batch is out of the queue but not yet written
    bool failed_ = false;
    std::thread thread_;
};
