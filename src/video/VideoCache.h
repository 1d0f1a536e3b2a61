// The local cache of downloaded training videos, in the private data folder. A cached file is
// named by a digest of its whole address (keeping a plain extension), so two addresses never share
// a file and no address can reach outside the folder. Downloads go to a temporary file beside it
// and are renamed into place only when complete.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class WebRequest;
}

namespace video {

class VideoCache {
 public:
  // SHA-256 of the address in hex, plus "." and the extension of its last path segment when
  // that is 1 to 5 letters or digits: "https://h/a/b.mp4?e=1" -> "<64 hex>.mp4".
  static std::string FileName(std::string_view url);
  // The cache file of an address and the temporary file its download is written to.
  static std::string PathFor(std::string_view url);
  static std::string TempPathFor(std::string_view url);
  // Whether a finished download is the whole file: a success whose byte count equals the
  // announced length (when the server announced one). `why` says what is wrong otherwise.
  static bool IsComplete(const engine::WebRequest& request, std::string* why);
  // Renames the temporary file into place; false (and the temporary file removed) when that fails.
  static bool Commit(const std::string& temp, const std::string& path, std::string* why);
  // Removes a file, quietly when it is not there.
  static void Remove(const std::string& path);
};

}  // namespace video
