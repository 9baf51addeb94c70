#pragma once
#include <string>
#include <utility>
#include <vector>

// A zip archive of stored (uncompressed) members, names written byte for byte: the
// smallest pack the pack layer reads, built in memory for test fixtures.
using ZipMembers = std::vector<std::pair<std::string, std::string>>;
std::string StoredZip(const ZipMembers& members);
