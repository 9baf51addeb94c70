/*
 * Reads a product table from a file or from text into a vector of entries. The file reader loads a
 * bounded number of bytes and hands them to the text parser, which cuts lines at newlines, splits
 * each into three tokens and stops at the first line that does not convert. Tokens are views into
 * the caller's text, and only the name is copied into the entry.
 */
#include "wnd/producttable.h"

#include <charconv>

#include "core/textconv.h"
#include "engine/wfile.h"

namespace {

// No product table is anywhere near this; a damaged member stops being read here.
constexpr size_t kMaxTableBytes = 1 << 20;

// The carriage return counts as blank, so lines ending in CR LF parse the same as those ending in
// LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next blank-separated token of the line from pos, empty at the line's end.
std::string_view NextToken(std::string_view line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

bool ToInt(std::string_view token, int32_t& out) {
    if (token.empty()) return false;
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars does not accept a leading plus sign, so it is stepped over here; a lone "+" then
    // leaves nothing to convert and fails.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, out);
    // The whole token must be used up, so "12a" is refused rather than read as 12.
    return error == std::errc() && end == last;
}

bool ParseLine(std::string_view line, ProductFieldOrder order, ProductTableEntry& entry) {
    size_t pos = 0;
    const std::string_view id = NextToken(line, pos);
    std::string_view second = NextToken(line, pos);
    std::string_view third = NextToken(line, pos);
    // For "7 Rope 31" in the name-first order the swap leaves "31" in second and "Rope" in third,
    // so one set of checks serves both orders.
    if (order == ProductFieldOrder::kIdNamePicture) std::swap(second, third);
    // second is now the picture, third the name.
    if (third.empty() || !ToInt(id, entry.id) || !ToInt(second, entry.picture)) return false;
    CopyGbkText(entry.name, sizeof entry.name, third.data(), third.size());
    return true;
}

}  // namespace

std::vector<ProductTableEntry> ParseProductTable(std::string_view text, ProductFieldOrder order, size_t limit) {
    std::vector<ProductTableEntry> table;
    size_t pos = 0;
    while (pos < text.size() && table.size() < limit) {
        size_t end = text.find('\n', pos);
        // The last line may lack a newline; the position then moves one past the text's size,
        // which ends the loop.
        if (end == std::string_view::npos) end = text.size();
        ProductTableEntry entry;
        if (!ParseLine(text.substr(pos, end - pos), order, entry)) break;
        table.push_back(entry);
        pos = end + 1;
    }
    return table;
}

std::vector<ProductTableEntry> ReadProductTable(const char* member, ProductFieldOrder order, size_t limit) {
    WFile file;
    // Open reports success as 0.
    if (member == nullptr || file.Open(member) != 0) return {};
    std::vector<uint8_t> bytes;
    file.ReadUpTo(&bytes, kMaxTableBytes);
    file.Close();
    return ParseProductTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), order,
                             limit);
}

// The result points into the table, so it is valid only until the vector is changed or destroyed.
const ProductTableEntry* FindProduct(const std::vector<ProductTableEntry>& table, int32_t id) {
    for (const ProductTableEntry& entry : table)
        if (entry.id == id) return &entry;
    return nullptr;
}
