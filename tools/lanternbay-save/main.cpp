/*
 * Runs the save tool on the process's own arguments and standard streams.
 */
#include <iostream>
#include <string>
#include <vector>

#include "lanternbay-save/SaveTool.h"

int main(int argc, char** argv) {
    return RunSaveTool(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
