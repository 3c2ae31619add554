// ginrummy-assetgen FOLDER: writes the game's generated sounds, music and
// avatar pictures under FOLDER.
#include <CLI/CLI.hpp>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "AssetSet.h"

int main(int argc, char** argv) {
  std::string folder;
  CLI::App app;
  // Called without a name, this removes the built-in help option, so "--help" also ends as a parse
  // error and prints the usage text below.
  app.set_help_flag();
  app.add_option("FOLDER", folder)->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError&) {
    std::cerr << "usage: ginrummy-assetgen FOLDER\n"
                 "Writes the game's sound effects, music loop and guest avatars under FOLDER.\n";
    return 2;
  }
  // Both kinds of failure, a false return and an exception, end with status 1; status 2 is kept
  // for wrong arguments.
  try {
    std::string error;
    if (!assetgen::writeAssets(folder, error)) {
      std::cerr << "ginrummy-assetgen: " << error << '\n';
      return 1;
    }
  } catch (const std::exception& failure) {
    std::cerr << "ginrummy-assetgen: " << failure.what() << '\n';
    return 1;
  }
  std::cout << "ginrummy-assetgen: wrote " << assetgen::assetPaths().size() << " files under " << folder << '\n';
  return 0;
}
