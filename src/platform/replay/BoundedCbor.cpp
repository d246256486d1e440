#include "platform/replay/BoundedCbor.h"

#include <cstddef>
#include <string>

#include <fmt/format.h>

namespace BoundedCbor {
namespace {

using nlohmann::json;

// Builds the document as json::from_cbor does, stopping the reader as soon as it goes deeper than allowed or a
// list claims more items than the bytes can hold (the library's builder throws on a count beyond what a vector can
// hold, whatever it was told about exceptions).
class BoundedCborDocument {
public:
    using Builder = nlohmann::detail::json_sax_dom_parser<json>;

    BoundedCborDocument(json& root, std::size_t bytes, int deepest)
        : builder(root, false), bytes(bytes), deepest(deepest) {}

    bool null() { return builder.null(); }
    bool boolean(bool value) { return builder.boolean(value); }
    bool number_integer(json::number_integer_t value) { return builder.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return builder.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) {
        return builder.number_float(value, text);
    }
    bool string(json::string_t& value) { return builder.string(value); }
    bool binary(json::binary_t& value) { return builder.binary(value); }
    bool start_object(std::size_t members) { return Deeper() && Holds(members) && builder.start_object(members); }
    bool key(json::string_t& name) { return builder.key(name); }
    bool end_object() {
        --depth;
        return builder.end_object();
    }
    bool start_array(std::size_t items) { return Deeper() && Holds(items) && builder.start_array(items); }
    bool end_array() {
        --depth;
        return builder.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& problem) {
        return builder.parse_error(at, token, problem);
    }

    bool tooDeep() const { return depth > deepest; }

private:
    bool Deeper() { return ++depth <= deepest; }
    // Every item takes a byte at least; an unstated count comes as the largest size.
    bool Holds(std::size_t items) const { return items == static_cast<std::size_t>(-1) || items <= bytes; }

    Builder builder;
    const std::size_t bytes;
    const int deepest;
    int depth = 0;
};

}  // namespace

Result<json> Parse(std::span<const std::uint8_t> bytes, int deepest) {
    json value;
    BoundedCborDocument document(value, bytes.size(), deepest);
    const bool parsed = json::sax_parse(bytes.begin(), bytes.end(), &document, json::input_format_t::cbor, true);
    if (document.tooDeep()) return Fail(0, fmt::format("nests deeper than {} levels", deepest));
    if (!parsed) return Fail(0, "is not CBOR");
    return value;
}

}  // namespace BoundedCbor
