// Fails, naming file and line, on any include in the plugin's floors that reaches above its
// own floor or into the test and development folders.
//   check_floor_includes ROOT --floors FLOOR... --off-floors FOLDER...
// The floors come lowest first, as cmake/floors.cmake lists them.
#include <iostream>
#include <string_view>

#include "floors/floor_includes.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: check_floor_includes ROOT --floors FLOOR... --off-floors FOLDER...\n";
        return 2;
    }
    floor_includes::FloorTable table;
    std::vector<std::string>* filling = nullptr;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--floors") {
            filling = &table.floors;
        } else if (argument == "--off-floors") {
            filling = &table.offFloors;
        } else if (filling != nullptr) {
            filling->emplace_back(argument);
        } else {
            std::cerr << "check_floor_includes: " << argument << " is in no list\n";
            return 2;
        }
    }
    if (table.floors.empty()) {
        std::cerr << "check_floor_includes: no floors given\n";
        return 2;
    }
    return floor_includes::CheckTree(argv[1], table, std::cout) ? 0 : 1;
}
