/*
 * Turns a VIDEO_TS folder into one MediaRead, working from the disc's IFO tables. The manager
 * file's title table leads to the title sets, whose chapter and program chain tables give playing
 * times, and the longest title picks the set that describes the film. That set then supplies size,
 * picture and sound, with a look into its first VOB when the sound's bit rate is still zero. Each
 * ifoOpen depends on checkIfoFile having passed the same file first, and a step that fails ends in
 * a MediaRead holding only a problem text.
 */
#include "media/dvd_video.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "media/dvd_ifo_check.h"
#include "media/media_reader.h"
#include "probe/film_formats.h"
#include "probe/media_facts.h"
#include "probe/probe_title.h"
#include "store/catalog_paths.h"

extern "C" {
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
}

namespace kestrova {
namespace {

// Handed to DVDOpen2 as its logger, so the library's messages are dropped.
void ignoreLog(void*, dvd_logger_level_t, const char*, va_list) {}

struct DvdClose {
  void operator()(dvd_reader_t* d) const { DVDClose(d); }
};
struct IfoClose {
  void operator()(ifo_handle_t* i) const { ifoClose(i); }
};
using Dvd = std::unique_ptr<dvd_reader_t, DvdClose>;
using Ifo = std::unique_ptr<ifo_handle_t, IfoClose>;

MediaRead problem(std::string text) {
  MediaRead r;
  r.problem = std::move(text);
  return r;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// Each half byte is one decimal digit: 0x59 gives 5 * 10 + 9 = 59.
int bcd(std::uint8_t v) {
  return (v >> 4) * 10 + (v & 0x0F);
}

// A program chain's playing time: hours, minutes, seconds and frames in BCD, the frame
// rate in the top two bits of the frame byte (1: 25 fps, 3: 29.97 fps).
double secondsOf(const dvd_time_t& t) {
  const int rateCode = t.frame_u >> 6;
  // Other rate codes give 0, which drops the frames instead of dividing by zero. A frame byte of
  // 0xD5 has code 3 and BCD 15, so it adds 15 / 29.97, about 0.5 s.
  const double fps = rateCode == 1 ? 25 : rateCode == 3 ? 30000.0 / 1001 : 0;
  const double frames = fps > 0 ? bcd(t.frame_u & 0x3F) / fps : 0;
  return bcd(t.hour) * 3600 + bcd(t.minute) * 60 + bcd(t.second) + frames;
}

// A title's playing time: the program chains its chapters run through, each once.
double titleSeconds(const ifo_handle_t& vts, int titleInSet) {
  if (!vts.vts_ptt_srpt || !vts.vts_pgcit || titleInSet < 1 ||
      titleInSet > vts.vts_ptt_srpt->nr_of_srpts)
    return 0;
  const ttu_t& title = vts.vts_ptt_srpt->title[titleInSet - 1];
  // Chapters often share a chain, so the set keeps its time from being added per chapter: chapters
  // in chains 1, 1, 2 add up two chains, not three.
  std::set<int> chains;
  for (int i = 0; i < title.nr_of_ptts; ++i)
    chains.insert(title.ptt[i].pgcn);
  double seconds = 0;
  for (int pgcn : chains) {
    // Chain numbers count from 1 while the array counts from 0; a number outside the table, or an
    // entry with no chain loaded, adds nothing.
    if (pgcn >= 1 && pgcn <= vts.vts_pgcit->nr_of_pgci_srp && vts.vts_pgcit->pgci_srp[pgcn - 1].pgc)
      seconds += secondsOf(vts.vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time);
  }
  return seconds;
}

// A titleSet of 0 means no title with a playing time above zero was found.
struct MainTitle {
  int titleSet = 0;
  double seconds = 0;
};

MainTitle findMainTitle(dvd_reader_t* dvd, const ifo_handle_t& vmg, const std::string& videoTs) {
  MainTitle best;
  if (!vmg.tt_srpt)
    return best;
  // Indexed by title set number, so slot 0 stays empty and 3 sets need 4 slots. A set is opened
  // when a title first needs it and then shared by its other titles.
  std::vector<Ifo> sets(vmg.vmgi_mat->vmg_nr_of_title_sets + 1);
  for (int i = 0; i < vmg.tt_srpt->nr_of_srpts; ++i) {
    const title_info_t& t = vmg.tt_srpt->title[i];
    const int set = t.title_set_nr;
    if (set < 1 || set >= static_cast<int>(sets.size()))
      continue;
    // A title set whose IFO the library would stumble on counts as one that does not read.
    if (!sets[set] && checkIfoFile(videoTs, set).empty())
      sets[set].reset(ifoOpen(dvd, set));
    if (!sets[set])
      continue;
    const double seconds = titleSeconds(*sets[set], t.vts_ttn);
    // Strictly greater: of equally long titles the first stays, and a title of 0 seconds is never
    // chosen.
    if (seconds > best.seconds)
      best = {set, seconds};
  }
  return best;
}

// The first VOB of a title set's film part (VTS_nn_1.VOB in any letter case).
std::string firstTitleVob(const std::string& videoTs, int titleSet) {
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "vts_%02d_1.vob", titleSet);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(videoTs.c_str()), ::closedir);
  if (!dir)
    return {};
  while (const dirent* e = ::readdir(dir.get())) {
    std::string name = e->d_name;
    std::string lower = name;
    for (char& c : lower)
      c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // The comparison uses the lowered copy, but the path keeps the name as the disc spells it,
    // which a case-sensitive file system needs.
    if (lower == wanted)
      return videoTs + "/" + name;
  }
  return {};
}

void setVideo(MediaFacts& f, const video_attr_t& v) {
  const bool pal = v.video_format == 1;
  const int fullHeight = pal ? 576 : 480;
  static constexpr int kWidths[] = {720, 704, 352, 352};
  f.width = kWidths[v.picture_size];
  // Only size code 3 halves the height: 352x288 for PAL, 352x240 otherwise.
  f.height = v.picture_size == 3 ? fullHeight / 2 : fullHeight;
  f.frameRate = pal ? 25 : 30000.0 / 1001;
  f.video.codecName = v.mpeg_version == 0 ? "mpeg1video" : "mpeg2video";
}

void setAudio(MediaFacts& f, const audio_attr_t& a) {
  f.hasAudio = true;
  switch (a.audio_format) {
    case 0:
      f.audio.codecName = "ac3";
      break;
    case 2:
    case 3:
      f.audio.codecName = "mp2";
      break;
    case 4: {
      f.audio.codecName = "pcm_dvd";
      static constexpr int kBits[] = {16, 20, 24, 0};
      const int rate = a.sample_frequency == 1 ? 96000 : 48000;
      // The channel field holds the count less one, so 16 bits at 48000 Hz with a field of 1 gives
      // 16 * 48000 * 2 = 1536000 bits/s. Quantization code 3 gives 0, which sends readDvdVideo to
      // the VOB for the rate.
      f.audio.bitRate = static_cast<std::int64_t>(kBits[a.quantization]) * rate * (a.channels + 1);
      break;
    }
    case 6:
      f.audio.codecName = "dts";
      break;
    default:
      f.audio.codecName = "unknown";
      f.audio.codecLongName = "Unknown (" + std::to_string(a.audio_format) + ")";
      break;
  }
}

bool isMountPoint(const std::string& folder) {
  struct stat self {
  }, parent{};
  if (::stat(folder.c_str(), &self) != 0 || ::stat((folder + "/..").c_str(), &parent) != 0)
    return false;
  // A mounted folder lies on another device than its parent. The root directory is its own parent,
  // so there the equal inode decides.
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

std::string discTitle(dvd_reader_t* dvd, const std::string& discFolder) {
  if (isMountPoint(discFolder)) {
    char label[33] = {};
    // The UDF label is preferred, then the ISO 9660 one; if both are missing or empty, the
    // folder's name is used.
    if (DVDUDFVolumeInfo(dvd, label, sizeof label, nullptr, 0) == 0 && label[0])
      return textFromName(label);
    if (DVDISOVolumeInfo(dvd, label, sizeof label, nullptr, 0) == 0 && label[0])
      return textFromName(label);
  }
  return textFromName(fileNameOf(discFolder));
}

}  // namespace

MediaRead readDvdVideo(const std::string& videoTsPath) {
  const std::string videoTs = withoutTrailingSlashes(videoTsPath);
  const std::string discFolder = folderOf(videoTs);
  dvd_logger_cb quiet{ignoreLog};
  // libdvdread finds VIDEO_TS below the folder it is given, in either letter case.
  const Dvd dvd(DVDOpen2(nullptr, &quiet, discFolder.c_str()));
  if (!dvd)
    return problem("DVD-Video не открывается");
  if (std::string damaged = checkIfoFile(videoTs, 0); !damaged.empty())
    return problem(std::move(damaged));
  const Ifo vmg(ifoOpen(dvd.get(), 0));
  if (!vmg || !vmg->vmgi_mat)
    return problem("DVD-Video без VIDEO_TS.IFO");
  const MainTitle main = findMainTitle(dvd.get(), *vmg, videoTs);
  if (main.titleSet == 0)
    return problem("на DVD-Video нет ни одного фильма");
  // findMainTitle closed its handles on return, so the set is opened anew. It needs no second
  // check, since only a set that passed checkIfoFile can be chosen.
  const Ifo vts(ifoOpen(dvd.get(), main.titleSet));
  if (!vts || !vts->vtsi_mat)
    return problem("набор фильма на DVD-Video не читается");

  dvd_stat_t vobs{};
  if (DVDFileStat(dvd.get(), main.titleSet, DVD_READ_TITLE_VOBS, &vobs) != 0 || vobs.size <= 0)
    return problem("у фильма на DVD-Video нет файлов VOB");

  MediaRead out;
  MediaFacts& facts = out.facts;
  facts.container = "DVD-Video";
  facts.sizeBytes = static_cast<std::uint64_t>(vobs.size);
  facts.durationSeconds = main.seconds;
  setVideo(facts, vts->vtsi_mat->vts_video_attr);
  if (vts->vtsi_mat->nr_of_vts_audio_streams > 0) {
    setAudio(facts, vts->vtsi_mat->vts_audio_attr[0]);
    // The IFO files do not state compressed audio's rate; the first frames of the film's
    // first VOB do.
    if (facts.audio.bitRate == 0) {
      const MediaRead stream = readMediaFacts(firstTitleVob(videoTs, main.titleSet));
      // The rate is taken only when the VOB's codec matches the one the IFO names, so that another
      // stream's rate is not credited to this one.
      if (stream.ok() && stream.facts.hasAudio &&
          stream.facts.audio.codecName == facts.audio.codecName)
        facts.audio.bitRate = stream.facts.audio.bitRate;
    }
  }
  facts.title = discTitle(dvd.get(), discFolder);
  return out;
}

}  // namespace kestrova
