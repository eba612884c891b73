// Positions are those of libdvdread's own structures (offsetof on its packed types), so the
// check reads exactly the fields the library will.
#include "media/dvd_ifo_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

extern "C" {
#include <dvdread/ifo_types.h>
}

namespace kestrova {
namespace {

constexpr std::size_t kSector = 2048;
// Real IFO files hold a few hundred kilobytes at most.
constexpr std::size_t kLargestIfo = 16 * 1024 * 1024;

// A window on the file's bytes: reads past its end give nothing.
class Bytes {
 public:
  explicit Bytes(std::string_view all) : all_(all) {}
  std::size_t size() const { return all_.size(); }
  bool has(std::size_t at, std::size_t count) const {
    // Subtraction, so that a large offset cannot wrap round.
    return at <= all_.size() && count <= all_.size() - at;
  }
  std::optional<std::uint32_t> be(std::size_t at, int width) const {
    if (!has(at, static_cast<std::size_t>(width)))
      return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i)
      v = v << 8 | static_cast<unsigned char>(all_[at + static_cast<std::size_t>(i)]);
    return v;
  }
  std::uint32_t u8(std::size_t at) const { return be(at, 1).value_or(0); }
  std::uint32_t u16(std::size_t at) const { return be(at, 2).value_or(0); }
  std::uint32_t u32(std::size_t at) const { return be(at, 4).value_or(0); }

 private:
  std::string_view all_;
};

// A table of the file: where it starts and how many bytes it says it holds.
struct Table {
  std::size_t start = 0;
  std::size_t length = 0;  // its last_byte + 1
  bool holds(std::size_t offset, std::size_t count) const {
    return offset <= length && count <= length - offset;
  }
};

// The table at `sector` whose last_byte lies at `lastByteAt` within it, if the file holds
// it whole; `headerBytes` at least.
std::optional<Table> tableAt(const Bytes& b, std::uint32_t sector, std::size_t lastByteAt,
                             std::size_t headerBytes) {
  const std::size_t start = static_cast<std::size_t>(sector) * kSector;
  if (!b.has(start, headerBytes))
    return std::nullopt;
  const std::size_t length = static_cast<std::size_t>(b.u32(start + lastByteAt)) + 1;
  if (length < headerBytes || !b.has(start, length))
    return std::nullopt;
  return Table{start, length};
}

// A program chain at `at` within `t`, with its commands, program map and cells inside it.
bool pgcFits(const Bytes& b, const Table& t, std::size_t at) {
  if (!t.holds(at, PGC_SIZE))
    return false;
  const std::size_t pgc = t.start + at;
  const std::size_t rest = t.length - at;
  const std::uint32_t programs = b.u8(pgc + offsetof(pgc_t, nr_of_programs));
  const std::uint32_t cells = b.u8(pgc + offsetof(pgc_t, nr_of_cells));
  const Table region{pgc, rest};
  auto part = [&](std::size_t offsetField, std::size_t bytes) {
    const std::uint32_t offset = b.u16(pgc + offsetField);
    return offset == 0 || region.holds(offset, bytes);
  };
  if (const std::uint32_t commands = b.u16(pgc + offsetof(pgc_t, command_tbl_offset))) {
    if (!region.holds(commands, PGC_COMMAND_TBL_SIZE))
      return false;
    const std::size_t c = pgc + commands;
    const std::size_t count = std::size_t{b.u16(c)} + b.u16(c + 2) + b.u16(c + 4);
    if (count > 255 || !region.holds(commands, PGC_COMMAND_TBL_SIZE + count * COMMAND_DATA_SIZE))
      return false;
  }
  // A chain without programs or cells has no map or cell tables to read; one with them
  // must have both.
  if ((programs > 0) != (b.u16(pgc + offsetof(pgc_t, program_map_offset)) != 0) ||
      (cells > 0) != (b.u16(pgc + offsetof(pgc_t, cell_playback_offset)) != 0) ||
      (cells > 0) != (b.u16(pgc + offsetof(pgc_t, cell_position_offset)) != 0) || programs > cells)
    return false;
  return part(offsetof(pgc_t, program_map_offset), programs) &&
         part(offsetof(pgc_t, cell_playback_offset), cells * sizeof(cell_playback_t)) &&
         part(offsetof(pgc_t, cell_position_offset), cells * sizeof(cell_position_t));
}

// A table of program chains (at `at` within `outer`, which it must not leave).
bool pgcitFits(const Bytes& b, const Table& outer, std::size_t at) {
  if (!outer.holds(at, PGCIT_SIZE))
    return false;
  const std::size_t start = outer.start + at;
  const Table t{start, static_cast<std::size_t>(b.u32(start + 4)) + 1};
  if (!outer.holds(at, t.length))
    return false;
  const std::uint32_t count = b.u16(start);
  if (count == 0 || !t.holds(PGCIT_SIZE, count * std::size_t{PGCI_SRP_SIZE}))
    return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!pgcFits(b, t, b.u32(start + PGCIT_SIZE + i * PGCI_SRP_SIZE + 4)))
      return false;
  }
  return true;
}

bool menuPgcsFit(const Bytes& b, std::uint32_t sector) {
  if (sector == 0)
    return true;
  const auto t = tableAt(b, sector, 4, PGCI_UT_SIZE);
  if (!t)
    return false;
  const std::uint32_t units = b.u16(t->start);
  if (units == 0 || !t->holds(PGCI_UT_SIZE, units * std::size_t{PGCI_LU_SIZE}))
    return false;
  for (std::uint32_t i = 0; i < units; ++i) {
    if (!pgcitFits(b, *t, b.u32(t->start + PGCI_UT_SIZE + i * PGCI_LU_SIZE + 4)))
      return false;
  }
  return true;
}

// A table with only its length to check (cell addresses, VOBU maps, text data).
bool plainTableFits(const Bytes& b, std::uint32_t sector, std::size_t lastByteAt,
                    std::size_t headerBytes) {
  return sector == 0 || tableAt(b, sector, lastByteAt, headerBytes).has_value();
}

// A table of `count` offsets of 4 bytes after its header, each pointing inside it at an
// entry of at least `entryBytes`.
bool offsetTableFits(const Bytes& b, const Table& t, std::uint32_t count, std::size_t entryBytes) {
  if (!t.holds(8, count * std::size_t{4}))
    return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t offset = b.u32(t.start + 8 + i * 4);
    if (offset < 8 + count * std::size_t{4} || !t.holds(offset, entryBytes))
      return false;
  }
  return true;
}

std::string checkVideoManager(const Bytes& b) {
  if (!b.has(0, sizeof(vmgi_mat_t)))
    return "VIDEO_TS.IFO обрезан: нет заголовка";
  if (!b.has(0, 12) || b.u32(0) != 0x44564456 /* "DVDV" */)
    return "VIDEO_TS.IFO не файл DVD-Video";
  auto at = [&](std::size_t field) { return b.u32(field); };
  if (const std::uint32_t first = at(offsetof(vmgi_mat_t, first_play_pgc)); first != 0) {
    const Table whole{0, b.size()};
    if (!pgcFits(b, whole, first))
      return "VIDEO_TS.IFO повреждён: первая программа вне файла";
  }
  const auto titles = tableAt(b, at(offsetof(vmgi_mat_t, tt_srpt)), 4, TT_SRPT_SIZE);
  if (at(offsetof(vmgi_mat_t, tt_srpt)) == 0 || !titles)
    return "VIDEO_TS.IFO обрезан: нет таблицы фильмов";
  const std::uint32_t titleCount = b.u16(titles->start);
  if (titleCount == 0 || !titles->holds(TT_SRPT_SIZE, titleCount * sizeof(title_info_t)))
    return "VIDEO_TS.IFO повреждён: таблица фильмов";
  if (!menuPgcsFit(b, at(offsetof(vmgi_mat_t, vmgm_pgci_ut))))
    return "VIDEO_TS.IFO повреждён: таблица меню";
  if (const std::uint32_t s = at(offsetof(vmgi_mat_t, ptl_mait))) {
    const auto t = tableAt(b, s, 4, PTL_MAIT_SIZE);
    const std::uint32_t countries = t ? b.u16(t->start) : 0;
    const std::size_t perCountry = (std::size_t{b.u16(t ? t->start + 2 : 0)} + 1) * 8 * 2;
    bool fits = t && countries > 0 && t->holds(PTL_MAIT_SIZE, countries * PTL_MAIT_COUNTRY_SIZE);
    for (std::uint32_t i = 0; fits && i < countries; ++i)
      fits = t->holds(b.u16(t->start + PTL_MAIT_SIZE + i * PTL_MAIT_COUNTRY_SIZE + 4), perCountry);
    if (!fits)
      return "VIDEO_TS.IFO повреждён: таблица ограничений";
  }
  if (const std::uint32_t s = at(offsetof(vmgi_mat_t, vts_atrt))) {
    const auto t = tableAt(b, s, 4, VTS_ATRT_SIZE);
    if (!t || !offsetTableFits(b, *t, b.u16(t->start), VTS_ATTRIBUTES_MIN_SIZE))
      return "VIDEO_TS.IFO повреждён: таблица наборов";
  }
  if (!plainTableFits(b, at(offsetof(vmgi_mat_t, txtdt_mgi)), offsetof(txtdt_mgi_t, last_byte),
                      TXTDT_MGI_SIZE) ||
      !plainTableFits(b, at(offsetof(vmgi_mat_t, vmgm_c_adt)), 4, C_ADT_SIZE) ||
      !plainTableFits(b, at(offsetof(vmgi_mat_t, vmgm_vobu_admap)), 0, VOBU_ADMAP_SIZE))
    return "VIDEO_TS.IFO повреждён: таблица адресов";
  return {};
}

std::string checkTitleSet(const Bytes& b) {
  if (!b.has(0, sizeof(vtsi_mat_t)))
    return "файл набора фильма обрезан";
  if (b.u32(0) != 0x44564456 /* "DVDV" */)
    return "файл набора фильма не файл DVD-Video";
  auto at = [&](std::size_t field) { return b.u32(field); };
  if (const std::uint32_t s = at(offsetof(vtsi_mat_t, vts_ptt_srpt))) {
    const auto t = tableAt(b, s, 4, VTS_PTT_SRPT_SIZE);
    if (!t || !offsetTableFits(b, *t, b.u16(t->start), 0))
      return "файл набора фильма повреждён: таблица глав";
  }
  if (const std::uint32_t s = at(offsetof(vtsi_mat_t, vts_pgcit))) {
    const Table whole{0, b.size()};
    if (!pgcitFits(b, whole, static_cast<std::size_t>(s) * kSector))
      return "файл набора фильма повреждён: таблица программ";
  }
  if (!menuPgcsFit(b, at(offsetof(vtsi_mat_t, vtsm_pgci_ut))))
    return "файл набора фильма повреждён: таблица меню";
  if (const std::uint32_t s = at(offsetof(vtsi_mat_t, vts_tmapt))) {
    const auto t = tableAt(b, s, 4, VTS_TMAPT_SIZE);
    const std::uint32_t maps = t ? b.u16(t->start) : 0;
    bool fits = t && offsetTableFits(b, *t, maps, VTS_TMAP_SIZE);
    for (std::uint32_t i = 0; fits && i < maps; ++i) {
      const std::uint32_t offset = b.u32(t->start + 8 + i * 4);
      fits = t->holds(offset, VTS_TMAP_SIZE + std::size_t{b.u16(t->start + offset + 2)} * 4);
    }
    if (!fits)
      return "файл набора фильма повреждён: таблица времени";
  }
  if (!plainTableFits(b, at(offsetof(vtsi_mat_t, vtsm_c_adt)), 4, C_ADT_SIZE) ||
      !plainTableFits(b, at(offsetof(vtsi_mat_t, vtsm_vobu_admap)), 0, VOBU_ADMAP_SIZE) ||
      !plainTableFits(b, at(offsetof(vtsi_mat_t, vts_c_adt)), 4, C_ADT_SIZE) ||
      !plainTableFits(b, at(offsetof(vtsi_mat_t, vts_vobu_admap)), 0, VOBU_ADMAP_SIZE))
    return "файл набора фильма повреждён: таблица адресов";
  return {};
}

std::string lowerCase(std::string s) {
  for (char& c : s)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

}  // namespace

std::string checkIfoBytes(std::string_view bytes, int titleSet) {
  // libdvdread reads an IFO file in whole sectors and counts only those: the bytes of a
  // last sector cut short are not there for it. A VIDEO_TS.IFO cut anywhere in its second
  // sector loses the title table that starts there, and the library's failure to read it
  // freed the table twice.
  const Bytes b(bytes.substr(0, bytes.size() / kSector * kSector));
  return titleSet == 0 ? checkVideoManager(b) : checkTitleSet(b);
}

std::string checkIfoFile(const std::string& videoTs, int titleSet) {
  char wanted[16];
  if (titleSet == 0)
    std::snprintf(wanted, sizeof wanted, "video_ts.ifo");
  else
    std::snprintf(wanted, sizeof wanted, "vts_%02d_0.ifo", titleSet);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(videoTs.c_str()), ::closedir);
  if (!dir)
    return {};
  std::string name;
  while (const dirent* e = ::readdir(dir.get())) {
    if (lowerCase(e->d_name) == wanted)
      name = e->d_name;
  }
  if (name.empty())
    return {};
  const int fd = ::open((videoTs + "/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return {};
  std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* f) {
    ::close(*f);
    delete f;
  });
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return name + ": не обычный файл";
  if (static_cast<std::uint64_t>(st.st_size) > kLargestIfo)
    return name + ": слишком велик для файла IFO";
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return checkIfoBytes(bytes, titleSet);
}

}  // namespace kestrova
