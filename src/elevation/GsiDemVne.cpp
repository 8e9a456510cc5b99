// The ".vne" cache: every mesh of one kind with heights, slope angles and the kind's tint in one file.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "elevation/DemBytes.h"
#include "elevation/GsiDem.h"
#include "platform/Sjis.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "util/PathUtil.h"

namespace {

constexpr std::size_t kVneHeaderSize = 256;
// The 15 characters without the closing NUL are copied and compared; the version digit follows at
// offset 15.
constexpr char kVneMagic[] = "VeldeNoka Dem v";  // then the version digit and a NUL
constexpr std::uint8_t kFlagMultiply = 1;
constexpr std::uint8_t kFlagFrame = 2;
constexpr std::uint8_t kFlagShadeLight = 4;

// The offsets must stay in step with ParseVneHeader. The memset also supplies the NUL after the
// version digit and zeroes the unused gaps.
void PackVneHeader(std::uint8_t* h, const VneHeader& v) {
  std::memset(h, 0, kVneHeaderSize);
  std::memcpy(h, kVneMagic, 15);
  h[15] = static_cast<std::uint8_t>('0' + v.version);
  // Lengths from 2 GB up pass through a negative int: 3000000000 is stored as -1294967296, and the
  // cast to unsigned in ParseVneHeader restores it.
  dembytes::PutI32(h + 20, static_cast<std::int32_t>(v.length));
  dembytes::PutI32(h + 24, v.kind);
  dembytes::PutI32(h + 28, v.noData);
  dembytes::PutI32(h + 32, v.meshCount);
  const DemTintStyle& t = v.tint;
  const int flags =
      (t.multiply ? kFlagMultiply : 0) | (t.frame ? kFlagFrame : 0) | (t.shadeLight ? kFlagShadeLight : 0);
  dembytes::PutI32(h + 40, flags);
  dembytes::PutI32(h + 44, t.shadeFactor);
  dembytes::PutI32(h + 48, t.shadeScale);
  dembytes::PutI32(h + 52, t.count);
  dembytes::PutI32(h + 56, t.alpha);
  dembytes::PutI32(h + 60, static_cast<std::int32_t>(t.waterColor));
  // Colours from offset 64 and boundaries from 160 have 96 bytes each, room for 24 values; more
  // classes would overlap the tables and run past the header.
  for (int i = 0; i < kDemTintMaxClasses; ++i) {
    dembytes::PutI32(h + 64 + 4 * i, static_cast<std::int32_t>(t.colors[i]));
    dembytes::PutI32(h + 160 + 4 * i, t.boundaries[i]);
  }
}

}  // namespace

// Use v only after FR_SUCCESS: a length mismatch returns with version and length already
// overwritten.
FileResult ParseVneHeader(const std::uint8_t* h, std::size_t size, std::uint64_t fileSize, VneHeader& v) {
  // The file size is tested before the bytes read, so a file too short for a header is a wrong
  // format, and only a short read of a longer file is a read failure.
  if (fileSize < kVneHeaderSize) return FR_UNSUPPORTED_FORMAT;
  if (size < kVneHeaderSize) return FR_READ_FAILED;
  if (std::memcmp(h, kVneMagic, 15) != 0 || h[15] < '1' || h[15] > '2') return FR_UNSUPPORTED_FORMAT;
  v.version = h[15] - '0';
  v.length = static_cast<std::uint32_t>(dembytes::GetI32(h + 20));
  // Rejects a truncated or extended file. WriteVne depends on it too: the record sizes it adds up
  // have to match the bytes it writes.
  if (v.length != fileSize) return FR_UNSUPPORTED_FORMAT;
  v.kind = dembytes::GetI32(h + 24);
  v.noData = dembytes::GetI32(h + 28);
  v.meshCount = dembytes::GetI32(h + 32);
  const int flags = dembytes::GetI32(h + 40);
  DemTintStyle& t = v.tint;
  t.multiply = (flags & kFlagMultiply) ? 1 : 0;
  t.frame = (flags & kFlagFrame) ? 1 : 0;
  t.shadeLight = (flags & kFlagShadeLight) ? 1 : 0;
  t.shadeFactor = DemShadeSetting(dembytes::GetI32(h + 44));
  t.shadeScale = DemShadeSetting(dembytes::GetI32(h + 48));
  t.count = dembytes::GetI32(h + 52);
  t.alpha = dembytes::GetI32(h + 56);
  t.waterColor = static_cast<COLORREF>(dembytes::GetI32(h + 60));
  for (int i = 0; i < kDemTintMaxClasses; ++i) {
    t.colors[i] = static_cast<COLORREF>(dembytes::GetI32(h + 64 + 4 * i));
    t.boundaries[i] = dembytes::GetI32(h + 160 + 4 * i);
  }
  return FR_SUCCESS;
}

FileResult ReadVneHeader(const char* path, VneHeader& header) {
  const std::int64_t size = vn::FileSize(path);
  std::FILE* f = size < 0 ? nullptr : vn::OpenFile(path, "rb");
  if (!f) return FR_CANNOT_OPEN;
  std::uint8_t h[kVneHeaderSize];
  // A file shorter than the header isn't read at all; ParseVneHeader then answers from the file
  // size.
  const std::size_t got =
      size < static_cast<std::int64_t>(kVneHeaderSize) ? 0 : std::fread(h, 1, kVneHeaderSize, f);
  std::fclose(f);
  return ParseVneHeader(h, got, static_cast<std::uint64_t>(size), header);
}

FileResult ProbeVneFile(const char* path, int& kind) {
  VneHeader header;
  const FileResult r = ReadVneHeader(path, header);
  if (r == FR_SUCCESS) kind = header.kind;
  return r;
}

FileResult GsiDem::WriteVne(const char* path) {
  const bool plane = IsPlaneGridKind(m_nType);
  // Summed as double so that a total past 32 bits is noticed instead of wrapping; 4294967295 is
  // the largest length the header field can hold.
  double total = static_cast<double>(kVneHeaderSize);
  for (const auto& m : m_meshes) total += m->GetVneRecordSize(plane);
  if (!m_meshes.empty() && total >= 4294967296.0) {
    ShowWarning("ファイルサイズが %.0f になります。\n4Gbytes 以上はサポートしておりません。"_sj, total);
    return FR_CANCELLED;
  }
  VneHeader v;
  v.version = plane ? 2 : 1;
  v.length = static_cast<std::uint32_t>(total);
  v.kind = m_nType;
  v.noData = m_noData;
  v.meshCount = static_cast<int>(m_meshes.size());
  v.tint = m_tint;
  std::uint8_t h[kVneHeaderSize];
  PackVneHeader(h, v);

  vn::AtomicFileWriter out(path);
  std::FILE* f = out.File();
  if (!f) return FR_CANNOT_OPEN;
  if (std::fwrite(h, 1, kVneHeaderSize, f) != kVneHeaderSize) return FR_WRITE_FAILED;
  for (const auto& m : m_meshes) {
    if (!m->WriteVneRecord(f, plane)) return FR_WRITE_FAILED;
  }
  if (!out.Commit()) return FR_WRITE_FAILED;
  // Only a cache that is really there may stand for the source files.
  for (auto& m : m_meshes) m->SetPath(path);
  // With the merged sources gone and each mesh on the same path, AskSaveAsVne counts one source
  // and no longer asks.
  m_merged.clear();
  return FR_SUCCESS;
}

bool GsiDem::AskSaveAsVne() const {
  std::vector<std::string> sources;
  // Paths are compared as exact strings and noted once, so three meshes from one file are a single
  // source and raise no question.
  auto note = [&sources](const std::string& path) {
    if (std::find(sources.begin(), sources.end(), path) == sources.end()) sources.push_back(path);
  };
  for (const auto& m : m_meshes) note(m->GetPath());
  for (const MergedSource& s : m_merged) note(s.path);
  if (sources.size() < 2) return false;
  std::string question = GetCaption(m_nType);
  question += "を\nVeldeNoka専用ファイル（.vne）として保存しますか？\n\nVeldeNoka専用ファイルの利点\n"
              "　・読み込みが速くなります。\n　・ファイルサイズが小さくなります。\n"
              "　・複数のファイルが１つになります。\n"_sj;
  return vn::AfxMessageBox(question, vn::MB_ICONWARNING | vn::MB_YESNO) == vn::IDYES;
}

// Returns how many meshes were added; 0 covers failures as well as a file whose meshes are all
// loaded already.
int GsiDem::ReadVne(const char* path, bool deferPainting) {
  VneHeader header;
  if (ReadVneHeader(path, header) != FR_SUCCESS) return 0;
  if (IsPlaneGridKind(m_nType) && header.version == 1) {
    ShowWarning(
        "%sの読み込みに失敗しました。\n\n%sのvne形式ファイルは、新しい形式に変更されました。\n"
        "旧バージョンで作成したvne形式ファイルに対応していません。\n"
        "お手数ですが、vne形式ファイルを再作成してください。"_sj,
        path, GetCaption(m_nType).c_str());
    return 0;
  }
  std::FILE* f = vn::OpenFile(path, "rb");
  if (!f) return 0;
  int added = 0;
  if (std::fseek(f, static_cast<long>(kVneHeaderSize), SEEK_SET) == 0) {
    // The input is limited to the bytes after the header, 744 for a file of 1000. The subtraction
    // cannot wrap, as ParseVneHeader demands at least 256 bytes and a matching length.
    dembytes::FileInput in(f, header.length - kVneHeaderSize);
    added = ReadVneFrom(in, header, path, deferPainting);
  }
  std::fclose(f);
  return added;
}

// Passing size twice checks the stored length against the buffer. Unlike ReadVne, this refuses a
// version 1 plane grid without a message.
int GsiDem::ReadVneBytes(const std::uint8_t* data, std::size_t size, const std::string& path, bool deferPainting) {
  VneHeader header;
  if (ParseVneHeader(data, size, size, header) != FR_SUCCESS) return 0;
  if (IsPlaneGridKind(m_nType) && header.version == 1) return 0;
  dembytes::MemoryInput in(data + kVneHeaderSize, size - kVneHeaderSize);
  return ReadVneFrom(in, header, path, deferPainting);
}

int GsiDem::ReadVneFrom(dembytes::Input& in, const VneHeader& header, const std::string& path, bool deferPainting) {
  // A file of another kind would be read with the wrong head size and height unit.
  if (header.kind != m_nType || header.meshCount < 0) return 0;
  const bool plane = IsPlaneGridKind(m_nType);

  // Starts from the kind's own style, so that fields the header doesn't carry keep a value, and
  // then takes over the stored ones.
  DemTintStyle tint(m_tint.unit, IsGeoTiffKind(m_nType) ? DEM_TINT_GEOTIFF : DEM_TINT_GENERAL);
  const DemTintStyle& h = header.tint;
  tint.multiply = h.multiply;
  tint.frame = h.frame;
  tint.shadeLight = h.shadeLight;
  tint.shadeFactor = h.shadeFactor;
  tint.shadeScale = h.shadeScale;
  tint.count = h.count;
  tint.alpha = h.alpha;
  tint.waterColor = h.waterColor;
  std::memcpy(tint.colors, h.colors, sizeof tint.colors);
  std::memcpy(tint.boundaries, h.boundaries, sizeof(int) * kDemTintMaxClasses);

  const bool wasEmpty = m_meshes.empty();
  const int savedNoData = m_noData;
  m_noData = header.noData;
  int added = 0;
  for (int i = 0; i < header.meshCount; ++i) {
    auto mesh = std::make_unique<GsiDemMesh>(*this);
    // A record that fails ends the loop, as the start of the next one is then unknown; meshes
    // added before it stay.
    if (!mesh->ReadVneRecord(in, plane, IsGeoTiffKind(m_nType))) break;
    mesh->SetPath(path);
    // Tested only after the whole record is read, which leaves the input at the next record. The
    // name decides, regardless of case.
    const bool loaded = std::any_of(m_meshes.begin(), m_meshes.end(), [&mesh](const std::unique_ptr<GsiDemMesh>& m) {
      return EqualNoCaseSjis(m->GetName(), mesh->GetName());
    });
    if (loaded) continue;
    MatchUnit(*mesh);
    if (m_bMercator) mesh->ToMercator();
    AddMesh(std::move(mesh));
    ++added;
  }
  if (added == 0) {
    // Nothing was taken from the file, so its noData must not stay behind in the empty set.
    if (wasEmpty) m_noData = savedNoData;
    return 0;
  }
  // Only an empty set adopts the file's tint; otherwise the tint in use stays. The unit is read
  // after the loop, so the value current then wins over the one copied into tint before it.
  if (wasEmpty) {
    const int unit = m_tint.unit;
    m_tint = tint;
    m_tint.unit = unit;
  }
  // The stored angles hold only for the neighbours they were computed with.
  m_bPrepared = wasEmpty;
  m_bPicturesCurrent = false;
  FinishLoad(deferPainting);
  return added;
}
