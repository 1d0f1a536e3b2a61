/*
 * Writes decoded pictures into one file image and maps such a file back for drawing. Serialise
 * puts a header and a list of entries before the aligned pixel blocks; Open walks the same fields
 * in the same order, checks each entry and keeps pointers into the mapping. Find then looks up a
 * picture among those entries. The pointers are valid only while the DecodedPictures object lives,
 * because its destructor unmaps the file.
 */
#include "gui/DecodedPictures.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

// Layout: the magic, a byte-order mark and the count; per picture its name (length first), PNG
// CRC-32 and size, width, height, opaque flag, a zero and the offset of its pixels (64-bit);
// then the pixels of each picture, each block starting on a 64-byte boundary.
constexpr char kMagic[8] = {'O', 'V', 'P', 'I', 'X', '0', '1', '\n'};
// Written in the machine's own byte order, so a machine of the other order reads 0x04030201 and
// Open refuses the file.
constexpr std::uint32_t kByteOrder = 0x01020304;
constexpr std::size_t kAlign = 64;
constexpr std::uint32_t kMaxSide = 1 << 15;

template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

class Reader {
 public:
  Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  template <typename T>
  bool Get(T& value) {
    // at_ never passes size_, so the subtraction cannot wrap; comparing at_ plus a length instead
    // could overflow. A failed read leaves the position where it was.
    if (size_ - at_ < sizeof value) return false;
    std::memcpy(&value, data_ + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool Bytes(std::string& out, std::size_t n) {
    if (size_ - at_ < n) return false;
    out.assign(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

DecodedPictures::~DecodedPictures() {
  if (map_) munmap(map_, mapSize_);
}

std::unique_ptr<DecodedPictures> DecodedPictures::Open(const std::string& path,
                                                       std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  // The smallest acceptable file is 16 bytes: the magic, the byte-order mark and a count. This
  // also keeps an empty file away from mmap, which rejects a zero length.
  if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof kMagic + 8)) {
    ::close(fd);
    error = path + " is too short to hold decoded pictures";
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  // Private and writable: the pixels are only read, but a stray write must never reach the file.
  void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) {
    error = "cannot map " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<DecodedPictures> out(new DecodedPictures());
  // The object owns the mapping from here on, so each later error return unmaps it through the
  // destructor.
  out->map_ = map;
  out->mapSize_ = size;
  const auto* bytes = static_cast<const unsigned char*>(map);
  Reader in(bytes, size);
  std::string magic;
  std::uint32_t order = 0, count = 0;
  if (!in.Bytes(magic, sizeof kMagic) || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0 ||
      !in.Get(order) || order != kByteOrder || !in.Get(count)) {
    error = path + " is not a file of decoded pictures for this machine";
    return nullptr;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    DecodedPicture p;
    std::uint32_t nameLength = 0, width = 0, height = 0, opaque = 0, zero = 0;
    std::uint64_t offset = 0;
    if (!in.Get(nameLength) || nameLength == 0 || !in.Bytes(p.name, nameLength) ||
        !in.Get(p.pngCrc) || !in.Get(p.pngSize) || !in.Get(width) || !in.Get(height) ||
        !in.Get(opaque) || !in.Get(zero) || !in.Get(offset)) {
      error = path + " is cut short in its list of pictures";
      return nullptr;
    }
    // Computed in 64 bits because the largest allowed picture, 32768 by 32768, needs 2^32 bytes.
    // Sides big enough to wrap even this product are rejected by the kMaxSide test below.
    const std::uint64_t bytesNeeded = std::uint64_t(width) * height * 4;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        offset % kAlign != 0 || offset > size || size - offset < bytesNeeded) {
      error = path + ": the pixels of " + p.name + " lie outside the file";
      return nullptr;
    }
    p.width = static_cast<int>(width);
    p.height = static_cast<int>(height);
    p.opaque = opaque != 0;
    // The mapping starts on a page boundary and offset is a multiple of 64, so the pixels are
    // aligned for 32-bit reads.
    p.pixels = reinterpret_cast<const std::uint32_t*>(bytes + offset);
    out->pictures_.push_back(std::move(p));
  }
  return out;
}

const DecodedPicture* DecodedPictures::Find(std::string_view name, std::uint32_t pngCrc,
                                            std::uint32_t pngSize) const {
  for (const DecodedPicture& p : pictures_)
    if (p.name == name) return p.pngCrc == pngCrc && p.pngSize == pngSize ? &p : nullptr;
  return nullptr;
}

// Each input's pixels must hold width * height values, since Open derives the length of a block
// from its sides.
std::string DecodedPictures::Serialise(const std::vector<Input>& pictures) {
  std::string out(kMagic, sizeof kMagic);
  Put(out, kByteOrder);
  Put(out, static_cast<std::uint32_t>(pictures.size()));
  std::size_t listSize = out.size();
  // Must match the fields written below: name length, name, six 32-bit values and the 64-bit
  // offset. A 10-byte name takes 46 bytes; with the 16-byte header the list ends at 62, so the
  // first pixels start at 64.
  for (const Input& p : pictures) listSize += 4 + p.name.size() + 6 * 4 + 8;
  std::uint64_t offset = (listSize + kAlign - 1) / kAlign * kAlign;
  std::vector<std::uint64_t> offsets;
  for (const Input& p : pictures) {
    const bool opaque = std::all_of(p.pixels.begin(), p.pixels.end(),
                                    [](std::uint32_t px) { return (px >> 24) == 0xFF; });
    Put(out, static_cast<std::uint32_t>(p.name.size()));
    out += p.name;
    Put(out, p.pngCrc);
    Put(out, p.pngSize);
    Put(out, static_cast<std::uint32_t>(p.width));
    Put(out, static_cast<std::uint32_t>(p.height));
    Put(out, static_cast<std::uint32_t>(opaque ? 1 : 0));
    Put(out, std::uint32_t{0});
    Put(out, offset);
    offsets.push_back(offset);
    offset += (p.pixels.size() * 4 + kAlign - 1) / kAlign * kAlign;
  }
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // Fills the gap up to the block's boundary with zeros.
    out.resize(offsets[i], '\0');
    out.append(reinterpret_cast<const char*>(pictures[i].pixels.data()),
               pictures[i].pixels.size() * 4);
  }
  return out;
}

}  // namespace gui
