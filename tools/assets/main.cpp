// ginrummy-assetgen FOLDER: writes the game's generated sounds, music and
// avatar pictures under FOLDER.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "AssetSet.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).starts_with("-")) {
    std::cerr << "usage: ginrummy-assetgen FOLDER\n"
                 "Writes the game's sound effects, music loop and guest avatars under FOLDER.\n";
    return 2;
  }
  try {
    std::string error;
    if (!assetgen::writeAssets(argv[1], error)) {
      std::cerr << "ginrummy-assetgen: " << error << '\n';
      return 1;
    }
  } catch (const std::exception& failure) {
    std::cerr << "ginrummy-assetgen: " << failure.what() << '\n';
    return 1;
  }
  std::cout << "ginrummy-assetgen: wrote " << assetgen::assetPaths().size() << " files under " << argv[1] << '\n';
  return 0;
}
