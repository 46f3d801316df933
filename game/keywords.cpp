#include "game/keywords.h"

#include "host/form_records.h"

namespace F4VR_Quiverna {
namespace {

// Entries may be null; with no entries the array itself is not read.
bool ArrayHasKeyword(const host::KeywordArray& array, std::uint32_t keywordId) {
    const std::uint32_t count = array.count;
    if (count == 0 || array.keywords == nullptr) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const host::TESForm* keyword = array.keywords[i];
        if (keyword != nullptr && keyword->formID == keywordId) return true;
    }
    return false;
}

// Every form record begins with its form, so the form's address is the record's.
template <class Record>
const Record* RecordOf(const host::TESForm* form) {
    return reinterpret_cast<const Record*>(form);
}

}  // namespace

bool WeaponHasKeyword(const host::TESForm* weapon, std::uint32_t keywordId) {
    return weapon != nullptr && ArrayHasKeyword(RecordOf<host::TESObjectWEAP>(weapon)->keywords, keywordId);
}

bool ArmorHasKeyword(const host::TESForm* armor, std::uint32_t keywordId) {
    return armor != nullptr && ArrayHasKeyword(RecordOf<host::TESObjectARMO>(armor)->keywords, keywordId);
}

bool FormHasKeyword(const host::TESForm* form, std::uint32_t keywordId) {
    return form != nullptr && ArrayHasKeyword(RecordOf<host::KeywordedForm>(form)->keywords, keywordId);
}

}  // namespace F4VR_Quiverna
