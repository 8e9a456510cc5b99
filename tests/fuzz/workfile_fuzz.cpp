// Work-file reader: any bytes are read into the document or refused, the document then writes a work file,
// and that file read and written again gives the same bytes (nothing the reader took is lost or changed on
// the way round).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "document/PuxDoc.h"
#include "util/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  // One document for the whole run, never destroyed: its destructor writes the profile, which cannot run
  // once the text conversions are gone at exit.
  static CPuxDoc& doc = *new CPuxDoc();
  const std::string in = vnfuzz::WriteScratch("in.wrk", data, size);
  const int read = doc.ReadWorkFile(in);
  // A file without a record (empty, or ended by 0x1A at once) is refused; anything else is read.
  if (read == FR_NO_DATA) return 0;
  if (read != FR_SUCCESS) __builtin_trap();
  const std::string first = vnfuzz::ScratchFolder() + "first.wrk";
  const std::string second = vnfuzz::ScratchFolder() + "second.wrk";
  if (doc.WriteWorkFile(first) != FR_SUCCESS) __builtin_trap();
  if (doc.ReadWorkFile(first) != FR_SUCCESS) __builtin_trap();
  if (doc.WriteWorkFile(second) != FR_SUCCESS) __builtin_trap();
  if (vnfuzz::ReadBytes(first) != vnfuzz::ReadBytes(second)) __builtin_trap();
  return 0;
}
