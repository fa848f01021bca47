#include "app/core/json_text.h"

#include <cmath>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// Passes every event on to the document; stops the reader past the nesting limit and on numbers
// that do not fit a double.
class DepthLimit {
public:
    explicit DepthLimit(rapidjson::Document& document) : document_(document) {}

    bool Null() { return document_.Null(); }
    bool Bool(bool b) { return document_.Bool(b); }
    bool Int(int i) { return document_.Int(i); }
    bool Uint(unsigned i) { return document_.Uint(i); }
    bool Int64(std::int64_t i) { return document_.Int64(i); }
    bool Uint64(std::uint64_t i) { return document_.Uint64(i); }
    // JSON has no text for them, so a document holding one could not be written back.
    bool Double(double d) { return std::isfinite(d) && document_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return document_.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return document_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return document_.Key(s, n, copy); }
    bool StartObject() { return ++depth_ <= kMaxJsonDepth && document_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return document_.EndObject(members);
    }
    bool StartArray() { return ++depth_ <= kMaxJsonDepth && document_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return document_.EndArray(elements);
    }

private:
    rapidjson::Document& document_;
    int depth_ = 0;
};

}  // namespace

bool parseJson(std::string_view text, rapidjson::Document& document) {
    document.SetNull();
    // The reader takes a zero byte for the end of the text; valid JSON never holds a raw one.
    if (text.find('\0') != std::string_view::npos) return false;
    bool parsed = false;
    auto generate = [&text, &parsed](rapidjson::Document& target) {
        rapidjson::MemoryStream input(text.data(), text.size());
        rapidjson::Reader reader;
        // Not kParseFullPrecisionFlag: in this RapidJSON release it crashes on long zero fractions.
        DepthLimit handler(target);
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(input, handler).IsError();
        return parsed;
    };
    document.Populate(generate);
    return parsed;
}

std::string jsonToStr(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!value.Accept(writer)) return {};
    return std::string(buffer.GetString(), buffer.GetSize());
}
