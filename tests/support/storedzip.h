#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A zip archive of stored (uncompressed) members, names written byte for byte: the
// smallest pack the pack layer reads, built in memory for test fixtures.
using ZipMembers = std::vector<std::pair<std::string, std::string>>;
std::string StoredZip(const ZipMembers& members);
// The same archive with member claiming size bytes, in its local header and in the
// central directory alike, as a damaged or hostile pack does (a test failure unless
// both places were found).
std::string ClaimSize(std::string zip, const std::string& member, uint32_t size);
