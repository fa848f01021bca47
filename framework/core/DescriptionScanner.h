#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Reads a description's text into a flat list of elements and attributes without building a
// document, for the plain form nearly every description has: elements, attributes in quotes with
// no escapes and no line breaks, comments, white space between, an XML declaration first. Anything
// else (escapes, CDATA, doctypes, processing instructions, text outside the root, a fault) makes
// scan() false, and the caller parses the text the usual way, which then decides. What the scanner
// does accept reads the same as a parser reads it.
// Like a parser reading in place, it ends every attribute name and value with a zero byte
// written into the text, so the texts it gives are terminated as a parsed document's are.
class DescriptionScanner {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t(0);

    struct Attribute {
        const char* name;   // ends with a zero byte
        const char* value;  // ends with a zero byte
        std::uint32_t nameSize;
        std::uint32_t valueSize;
        bool macro;      // holds "##"
        char afterName;  // the byte the name's end replaced
    };
    struct Element {
        const char* tag;
        std::uint32_t tagSize;
        std::uint32_t offset;  // of the first letter of its tag, as a parser tells it
        std::uint32_t firstAttribute, attributeCount;
        std::uint32_t firstChild = kNone, nextSibling = kNone;
    };

    // False when the text is not of the plain form, with the text as it was. The text ends with
    // a zero byte at text[size], as a string's does.
    bool scan(char* text, std::size_t size);
    // A text that scan() accepted, as it was before: the bytes it wrote are put back (white space
    // before an '=' comes back as a space, which reads the same).
    static void restore(char* text, std::size_t size);

    // The root is the first.
    const std::vector<Element>& elements() const { return elements_; }
    const std::vector<Attribute>& attributes() const { return attributes_; }

private:
    bool scanText(char* text, std::size_t size);
    void refuse();
    bool misc();
    bool startTag(bool& closed);
    bool endTag(std::uint32_t open);
    bool name(const char*& start);
    bool comment();

    char* begin_ = nullptr;
    char* at_ = nullptr;
    char* end_ = nullptr;
    std::vector<Element> elements_;
    std::vector<Attribute> attributes_;
    struct Open {
        std::uint32_t element;
        std::uint32_t lastChild;
    };
    std::vector<Open> open_;
};
