#pragma once
// Builds one JSON object on one line. Doubles are written so that they read back bit for bit.

#include <cstdint>
#include <string>
#include <string_view>

class JsonLine {
  public:
    JsonLine& Begin(); // {
    JsonLine& End();   // }
    JsonLine& BeginArray(std::string_view key);
    JsonLine& EndArray();
    JsonLine& BeginObjectInArray();
    JsonLine& Key(std::string_view key);
    JsonLine& Field(std::string_view key, std::int64_t value);
    JsonLine& Field(std::string_view key, double value);
    JsonLine& Field(std::string_view key, bool value);
    JsonLine& Field(std::string_view key, std::string_view value);
    JsonLine& Point(std::string_view key, std::int64_t x, std::int64_t y);
    JsonLine& StringInArray(std::string_view value);
    const std::string& Text() const { return text_; }

  private:
    void Separator();
    void Quoted(std::string_view value);

    std::string text_;
    bool needComma_ = false;
};
