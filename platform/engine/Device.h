// Facts about the machine for the start-up report and the account requests: the stable unique
// identifier, names, graphics/memory/CPU facts, and the quality level and target frame rate the
// application sets. Every value can be overridden (tests, the host that knows the renderer).
#pragma once

#include <optional>
#include <string>

namespace engine {

struct GraphicsInfo {
  std::string deviceName = "unknown";
  std::string deviceType = "unknown";
  std::string deviceVersion = "unknown";
  int vendorId = 0;
  int deviceId = 0;
  std::string vendorName = "unknown";
  int memorySizeMb = 0;
};

class Device {
 public:
  // SHA-256 (lower-case hex) of /etc/machine-id with the application's salt; stable per machine.
  static std::string UniqueIdentifier();
  static std::string DeviceName();  // the host name
  static const GraphicsInfo& Graphics();
  static int SystemMemorySizeMb();
  static std::string ProcessorType();
  static int ProcessorFrequencyMhz();
  static int ProcessorCount();

  static int QualityLevel();
  static void SetQualityLevel(int level);
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Overrides (std::nullopt / empty restores the machine's value).
  static void OverrideUniqueIdentifier(std::optional<std::string> id);
  static void OverrideDeviceName(std::optional<std::string> name);
  static void SetGraphics(GraphicsInfo info);
  static void OverrideSystemMemorySizeMb(std::optional<int> mb);
  static void OverrideProcessor(std::optional<std::string> type, std::optional<int> mhz,
                                std::optional<int> count);
  // Where the machine id is read from, and the salt (tests).
  static void SetMachineIdFile(std::string path);
  static std::string UniqueIdentifierFor(const std::string& machineId);
  // Back to the machine's facts, quality 0, 30 fps.
  static void Reset();
};

}  // namespace engine
