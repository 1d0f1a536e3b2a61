/*
 * Answers questions about the machine from one shared state. Where a fact has an override, its
 * getter returns that first and otherwise asks the system, falling back to a value such as
 * "unknown", 0 or 1 when no answer comes. The hashed identifier is kept after it is computed,
 * while the other system facts are looked up again at each call. Graphics facts, quality and frame
 * rate are simply held as set.
 */
#include "engine/Device.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Random.h"

namespace engine {
namespace {

// Mixed into the machine id so that the identifier we send is ours alone and does not reveal
// the machine id itself.
constexpr const char* kSalt = "ovisel.device-id.v1:";

struct DeviceState {
  std::string machineIdFile = "/etc/machine-id";
  std::optional<std::string> uniqueId;
  std::optional<std::string> name;
  GraphicsInfo graphics;
  std::optional<int> memoryMb;
  std::optional<std::string> cpuType;
  std::optional<int> cpuMhz;
  std::optional<int> cpuCount;
  int quality = 0;
  int targetFps = 30;
  std::string cachedId;  // computed once per machine-id file
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

std::string Trim(std::string s) {
  auto first = s.find_first_not_of(" \t\r\n");
  auto last = s.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  return Trim(line);
}

// Returns the first match, so with several processors listed the first one answers. Empty when the
// file or the field is missing.
std::string CpuInfoField(const std::string& field) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (Trim(line.substr(0, colon)) == field) return Trim(line.substr(colon + 1));
  }
  return {};
}

// Writes two digits per byte, high half first: 0xA3 becomes "a3". Empty when a digest step fails.
std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
            EVP_DigestUpdate(ctx, text.data(), text.size()) == 1 &&
            EVP_DigestFinal_ex(ctx, digest, &size) == 1;
  // Accepts null, so a failed allocation needs no branch of its own.
  EVP_MD_CTX_free(ctx);
  if (!ok) return {};
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// A machine without a machine id keeps a random one in the data folder instead.
std::string FallbackMachineId() {
  std::string path = Paths::DataDir() + "/device-id";
  std::string id = ReadFirstLine(path);
  // An id saved by an earlier run wins, which keeps the identifier the same from run to run.
  if (!id.empty()) return id;
  std::ostringstream made;
  for (int i = 0; i < 4; ++i) made << std::hex << Random::Generator()();
  id = made.str();
  // A failure here is not reported: the new id is returned whether or not the file can be written.
  std::error_code ignored;
  std::filesystem::create_directories(Paths::DataDir(), ignored);
  std::ofstream out(path);
  if (out) out << id << '\n';
  Log::Warning("Device: no machine id; using an identifier kept in the data folder");
  return id;
}

}  // namespace

std::string Device::UniqueIdentifierFor(const std::string& machineId) {
  return Sha256Hex(kSalt + machineId);
}

std::string Device::UniqueIdentifier() {
  auto& s = State();
  if (s.uniqueId) return *s.uniqueId;
  if (s.cachedId.empty()) {
    std::string machineId = ReadFirstLine(s.machineIdFile);
    // The second location is tried for the default path only, so a file chosen through
    // SetMachineIdFile does not pick up the real machine's id.
    if (machineId.empty() && s.machineIdFile == "/etc/machine-id")
      machineId = ReadFirstLine("/var/lib/dbus/machine-id");
    if (machineId.empty()) machineId = FallbackMachineId();
    s.cachedId = UniqueIdentifierFor(machineId);
  }
  return s.cachedId;
}

std::string Device::DeviceName() {
  auto& s = State();
  if (s.name) return *s.name;
  char host[256] = {};
  // The last byte is held back and stays zero, so the string is terminated even when a long name
  // is cut off.
  if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "unknown";
  return host;
}

const GraphicsInfo& Device::Graphics() {
  return State().graphics;
}

int Device::SystemMemorySizeMb() {
  auto& s = State();
  if (s.memoryMb) return *s.memoryMb;
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Multiplies in long long and divides last: 4194304 pages of 4096 bytes give 16384.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

std::string Device::ProcessorType() {
  auto& s = State();
  if (s.cpuType) return *s.cpuType;
  std::string model = CpuInfoField("model name");
  return model.empty() ? "unknown" : model;
}

int Device::ProcessorFrequencyMhz() {
  auto& s = State();
  if (s.cpuMhz) return *s.cpuMhz;
  std::string mhz = CpuInfoField("cpu MHz");
  try {
    // stod throws on text that does not begin with a number; "2400.5" is cut to 2400.
    return mhz.empty() ? 0 : static_cast<int>(std::stod(mhz));
  } catch (...) {
    return 0;
  }
}

int Device::ProcessorCount() {
  auto& s = State();
  if (s.cpuCount) return *s.cpuCount;
  unsigned n = std::thread::hardware_concurrency();
  // The library returns 0 when it cannot tell the count.
  return n ? static_cast<int>(n) : 1;
}

int Device::QualityLevel() {
  return State().quality;
}
void Device::SetQualityLevel(int level) {
  State().quality = level < 0 ? 0 : level;
}
int Device::TargetFrameRate() {
  return State().targetFps;
}
void Device::SetTargetFrameRate(int fps) {
  State().targetFps = fps;
}

void Device::OverrideUniqueIdentifier(std::optional<std::string> id) {
  State().uniqueId = std::move(id);
}
void Device::OverrideDeviceName(std::optional<std::string> name) {
  State().name = std::move(name);
}
void Device::SetGraphics(GraphicsInfo info) {
  State().graphics = std::move(info);
}
void Device::OverrideSystemMemorySizeMb(std::optional<int> mb) {
  State().memoryMb = mb;
}
// Replaces all three at once: an empty argument brings back the machine's own value for that fact.
void Device::OverrideProcessor(std::optional<std::string> type, std::optional<int> mhz,
                               std::optional<int> count) {
  auto& s = State();
  s.cpuType = std::move(type);
  s.cpuMhz = mhz;
  s.cpuCount = count;
}
void Device::SetMachineIdFile(std::string path) {
  auto& s = State();
  s.machineIdFile = std::move(path);
  // The cached identifier came from the previous file and would otherwise still be returned.
  s.cachedId.clear();
}
void Device::Reset() {
  State() = DeviceState();
}

}  // namespace engine
