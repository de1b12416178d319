/*
 * Appends JSON text piece by piece to one string, with needComma_ as the sole memory of what came
 * before. Opening a bracket clears that flag and closing one sets it, which tells the next key or
 * array element whether a comma goes first. Callers pair the brackets themselves and follow Key
 * with one value.
 */
#include "replay/JsonLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

void JsonLine::Separator() {
    // After {"a":1 the flag is set, so the next key gives {"a":1,"b": while the first element
    // after [ gets no comma.
    if (needComma_) text_ += ',';
    needComma_ = true;
}

void JsonLine::Quoted(std::string_view value) {
    text_ += '"';
    for (char c : value) {
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            text_ += escaped;
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

JsonLine& JsonLine::Begin() {
    text_ += '{';
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::End() {
    text_ += '}';
    needComma_ = true;
    return *this;
}

JsonLine& JsonLine::BeginArray(std::string_view key) {
    Key(key);
    text_ += '[';
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::EndArray() {
    text_ += ']';
    needComma_ = true;
    return *this;
}

JsonLine& JsonLine::BeginObjectInArray() {
    // The comma must be settled before Begin, which writes none and clears the flag; a second
    // object gives },{.
    Separator();
    return Begin();
}

JsonLine& JsonLine::Key(std::string_view key) {
    Separator();
    Quoted(key);
    text_ += ':';
    return *this;
}

JsonLine& JsonLine::Field(std::string_view key, std::int64_t value) {
    Key(key);
    text_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::Field(std::string_view key, double value) {
    Key(key);
    if (!std::isfinite(value)) { // JSON has no infinities; they never occur in play
        text_ += "null";
        return *this;
    }
    char buffer[64];
    // Shortest form that reads back to the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so the length comes from result.ptr; a shortest double takes
    // at most 24 characters.
    text_.append(buffer, result.ptr);
    return *this;
}

JsonLine& JsonLine::Field(std::string_view key, bool value) {
    Key(key);
    text_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::Field(std::string_view key, std::string_view value) {
    Key(key);
    Quoted(value);
    return *this;
}

JsonLine& JsonLine::Point(std::string_view key, std::int64_t x, std::int64_t y) {
    Key(key);
    text_ += '[' + std::to_string(x) + ',' + std::to_string(y) + ']';
    return *this;
}

JsonLine& JsonLine::StringInArray(std::string_view value) {
    Separator();
    Quoted(value);
    return *this;
}
