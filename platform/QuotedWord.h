#pragma once
// Outside text fit to print in a message: in single quotes, bytes outside printable ASCII (and
// the quote and backslash) as \xNN, cut after `most` bytes with "..." after the quote, so that
// no input can garble a terminal or a log line.

#include <cstddef>
#include <string>
#include <string_view>

std::string QuotedWord(std::string_view word, std::size_t most = 32);
