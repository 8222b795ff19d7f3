/*
 * Turns the vehicle's parts into plain records, the records into JSON text, and the text back into
 * records. Saving goes through Initialize, which fills the list, then Save, which writes that list
 * to the scene's key-value store. Loading goes from Load to Parse, which touches neither the store
 * nor the object. Kept entries join the list in Initialize, not in Save, so Save writes just what
 * the list holds.
 */
#include "build/ConstructionData.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"

namespace gr {

namespace {

// Must stay in the order of PartData's members: Parse reads the values by these names and fills
// the record by position.
constexpr const char* kMembers[] = {"partId", "partLvl", "x", "y"};

// A JSON integer that fits a 32-bit int; fractions, text and out-of-range numbers do not.
bool ReadInt(const Json& entry, const char* name, int& out) {
    auto it = entry.find(name);
    if (it == entry.end() || !it->is_number_integer()) return false;
    // Compared in 64 bits before narrowing: 4294967295 is refused here, where a bare cast to int
    // would give -1.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<int>::max())) return false;
        out = int(v);
        return true;
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = int(v);
    return true;
}

}  // namespace

KeyValueStore* ConstructionData::Store() const { return GetScene().Get<KeyValueStore>(); }

void ConstructionData::Initialize(const std::vector<BodyPart*>& parts) {
    std::vector<PartData> next;
    next.reserve(parts.size());
    int cellless = 0;
    for (const BodyPart* part : parts) {
        const Cell* cell = part ? part->GetCell() : nullptr;
        if (!cell) {
            ++cellless;
            continue;
        }
        next.push_back(PartData{part->partId, part->partLvl, cell->x, cell->y});
    }
    if (cellless > 0) Log::Warning("ConstructionData: {} part(s) without a cell left out of the layout", cellless);
    // Appended on every call, so `kept` must hold no entry that is also built, or that entry would
    // be stored twice.
    next.insert(next.end(), kept.begin(), kept.end());
    data = std::move(next);
}

std::string ConstructionData::ToText(const std::vector<PartData>& entries) {
    OrderedJson list = OrderedJson::array();
    for (const PartData& e : entries) {
        OrderedJson item = OrderedJson::object();
        item["partId"] = e.partId;
        item["partLvl"] = e.partLvl;
        item["x"] = e.x;
        item["y"] = e.y;
        list.push_back(std::move(item));
    }
    OrderedJson root = OrderedJson::object();
    root["data"] = std::move(list);
    return CompactJson(root);
}

void ConstructionData::Save() {
    KeyValueStore* store = Store();
    if (!store) {
        Log::Warning("ConstructionData: no key-value store, the layout is not saved");
        return;
    }
    const std::string text = ToText(data);
    // A missing key reads as an empty text, which never equals the generated one: even a layout
    // without parts gives {"data":[]}.
    if (store->GetString(kKey, "") == text) return;
    store->SetString(kKey, text);
}

ConstructionData::Parsed ConstructionData::Parse(const std::string& text) {
    Parsed out;
    const std::optional<Json> root = ParseJson(text);
    if (!root) {
        out.skipped.push_back("not JSON");
        return out;
    }
    // The order of the tests matters: reading a member of a constant JSON value by name needs an
    // object that has that member.
    if (!root->is_object() || !root->contains("data") || !(*root)["data"].is_array()) {
        out.skipped.push_back("no \"data\" array");
        return out;
    }
    out.isLayout = true;
    const Json& list = (*root)["data"];
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        if (!entry.is_object()) {
            out.skipped.push_back(fmt::format("entry {}: not an object", i));
            continue;
        }
        int values[4] = {};
        const char* bad = nullptr;
        // Stops at the first bad member, so an entry with "x":"4" and no y is reported for x
        // alone.
        for (int m = 0; m < 4 && !bad; ++m)
            if (!ReadInt(entry, kMembers[m], values[m])) bad = kMembers[m];
        if (bad) {
            out.skipped.push_back(fmt::format("entry {}: {} is missing or not an integer", i, bad));
            continue;
        }
        out.entries.push_back(PartData{values[0], values[1], values[2], values[3]});
    }
    return out;
}

std::vector<std::string> ConstructionData::Load() {
    KeyValueStore* store = Store();
    const std::string text = store ? store->GetString(kKey, "") : std::string();
    if (text.empty()) return {};
    // A well-formed layout with no usable entry still replaces `data`, with an empty list.
    Parsed parsed = Parse(text);
    // A text with no layout in it reads like a missing one; a layout with bad entries keeps the rest.
    if (parsed.isLayout) data = std::move(parsed.entries);
    return std::move(parsed.skipped);
}

}  // namespace gr
