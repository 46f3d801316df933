/*
 * Finds one object inside a loaded 64-bit module that exports nothing, by following pointers
 * through the g++ run-time type information stored in its image. The module's readable sections
 * are listed once, with their write and execute flags. From them, the class's name text is found
 * in read-only data, then the type_info word that points at that name, then the virtual table that
 * points at the type_info, then the writable word that points into that table. Each step must find
 * exactly one match; otherwise the search stops and `why` gets the count and the step's name.
 */
#include "tests/windows/dll_objects.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace quiverna_windows_test {
namespace {

// The address range of one loaded section, with its memory flags.
struct Section {
    const unsigned char* begin;
    std::size_t size;
    bool writable;
    bool executable;
};

std::vector<Section> ReadableSections(HMODULE module) {
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // The headers are read as the 64-bit layout; e_lfanew is their offset from the module base.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* header = IMAGE_FIRST_SECTION(nt);
    std::vector<Section> sections;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++header) {
        const DWORD flags = header->Characteristics;
        // Unreadable and discardable sections are left out of every search.
        if ((flags & IMAGE_SCN_MEM_READ) == 0 || (flags & IMAGE_SCN_MEM_DISCARDABLE) != 0) continue;
        // VirtualSize is the section's size in memory, so the range covers it as loaded.
        sections.push_back({base + header->VirtualAddress, header->Misc.VirtualSize, (flags & IMAGE_SCN_MEM_WRITE) != 0,
                            (flags & IMAGE_SCN_MEM_EXECUTE) != 0});
    }
    return sections;
}

// Where the bytes of `text` and its terminating zero lie in read-only data.
std::vector<std::uintptr_t> FindText(const std::vector<Section>& sections, const std::string& text) {
    std::vector<std::uintptr_t> found;
    // The terminator is matched too, so "Foo" does not match the start of "FooBar".
    const std::size_t length = text.size() + 1;
    for (const Section& section : sections) {
        if (section.writable || section.executable || section.size < length) continue;
        // Every byte offset is tried; for a 10-byte section and length 4, that is offsets 0
        // through 6.
        for (std::size_t at = 0; at + length <= section.size; ++at) {
            if (std::memcmp(section.begin + at, text.c_str(), length) == 0) found.push_back(reinterpret_cast<std::uintptr_t>(section.begin + at));
        }
    }
    return found;
}

// Where an aligned pointer-sized word holds `value`, in data sections (writable ones only
// if asked).
std::vector<std::uintptr_t> FindWord(const std::vector<Section>& sections, std::uintptr_t value, bool writableOnly) {
    std::vector<std::uintptr_t> found;
    for (const Section& section : sections) {
        if (section.executable || (writableOnly && !section.writable)) continue;
        // Only offsets that are multiples of the word size from the section start are read; a
        // shorter tail is skipped.
        for (std::size_t at = 0; at + sizeof value <= section.size; at += sizeof value) {
            std::uintptr_t word;
            std::memcpy(&word, section.begin + at, sizeof word);
            if (word == value) found.push_back(reinterpret_cast<std::uintptr_t>(section.begin + at));
        }
    }
    return found;
}

bool InCode(const std::vector<Section>& sections, std::uintptr_t address) {
    for (const Section& section : sections) {
        const auto begin = reinterpret_cast<std::uintptr_t>(section.begin);
        if (section.executable && address >= begin && address < begin + section.size) return true;
    }
    return false;
}

bool One(const std::vector<std::uintptr_t>& found, const std::string& what, std::string& why) {
    if (found.size() == 1) return true;
    // For example, "2 type_info records naming it".
    why = std::to_string(found.size()) + " " + what;
    return false;
}

}  // namespace

void* FindDllObject(HMODULE module, const std::string& typeName, std::string& why) {
    const std::vector<Section> sections = ReadableSections(module);
    const std::vector<std::uintptr_t> names = FindText(sections, typeName);
    if (!One(names, "copies of the name " + typeName, why)) return nullptr;
    // g++'s type_info: its own table, then the name.
    const std::vector<std::uintptr_t> nameFields = FindWord(sections, names[0], false);
    if (!One(nameFields, "type_info records naming it", why)) return nullptr;
    // The name pointer follows the type_info's own table pointer, so the record starts one word
    // earlier.
    const std::uintptr_t typeInfo = nameFields[0] - sizeof(void*);
    // The virtual table: the offset to the object's top, the type_info, then the slots,
    // the first of which is code; objects point at that first slot.
    std::vector<std::uintptr_t> tables;
    // Only words whose next word points into executable code are kept as virtual tables; other
    // references to the type_info are skipped.
    for (std::uintptr_t field : FindWord(sections, typeInfo, false)) {
        const std::uintptr_t firstSlot = field + sizeof(void*);
        std::uintptr_t code;
        std::memcpy(&code, reinterpret_cast<const void*>(firstSlot), sizeof code);
        if (InCode(sections, code)) tables.push_back(firstSlot);
    }
    if (!One(tables, "virtual tables of the class", why)) return nullptr;
    // Only writable sections are searched, so that read-only references to the table are not
    // counted as objects.
    const std::vector<std::uintptr_t> objects = FindWord(sections, tables[0], true);
    if (!One(objects, "objects of the class in writable data", why)) return nullptr;
    return reinterpret_cast<void*>(objects[0]);
}

}  // namespace quiverna_windows_test
