#pragma once
// Finds catalogue entries by name whatever the letter case, through a hash table.
// Names are public fields that may be set after an entry is added, so the table is
// rebuilt whenever a lookup misses or finds an entry whose name has since changed.

#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

inline char LowerCaseLetter(char c) {
    return char(std::tolower(static_cast<unsigned char>(c)));
}

inline std::string LowerCaseName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = LowerCaseLetter(c);
    return lower;
}

// Whether `name` lower-cased is `lower`.
inline bool NameIs(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (LowerCaseLetter(name[i]) != lower[i]) return false;
    return true;
}

template <typename Entry> class NameIndex {
  public:
    // The first entry of `entries` named `name` in any letter case; null when there is none.
    Entry* Find(const std::vector<std::unique_ptr<Entry>>& entries, std::string_view name) {
        const std::string key = LowerCaseName(name);
        if (Entry* hit = Lookup(key)) return hit;
        Rebuild(entries);
        return Lookup(key);
    }

  private:
    Entry* Lookup(const std::string& key) const {
        const auto found = table_.find(key);
        if (found == table_.end() || !NameIs(found->second->Name, key)) return nullptr;
        return found->second;
    }

    void Rebuild(const std::vector<std::unique_ptr<Entry>>& entries) {
        table_.clear();
        for (const auto& entry : entries)
            table_.try_emplace(LowerCaseName(entry->Name), entry.get());
    }

    std::unordered_map<std::string, Entry*> table_;
};
