// The song tool: what its notation reader refuses and where, the module it writes (the kit's
// format check, notes, effects, echoes, shared patterns), and the instruments it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/music/module_format.h"
#include "tools/song/instrument_synth.h"
#include "tools/song/song_arranger.h"

namespace {

// A small song that the tool takes; the refusals below each break one thing of it.
const std::string GoodHead = R"(song "Test"
instrument lead
  tone a4
  osc saw
  sustain 80
  loop 50
instrument hat
  osc noise
  decay 30
  sustain 0
)";
const std::string GoodBody = R"(phrase tune lead
  a4:8 c5:8 | e5:16
phrase beat
  hat:4 hat hat hat
pattern one rows 32
  1 tune
  2 beat*2
order one
)";

// Runs the whole build, not just the reader, so faults found while arranging the patterns turn up
// as well. The module bytes are dropped.
std::vector<SongError> Faults(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::vector<SongError> errors;
  BuildSongModule("t.song", text, bytes, errors);
  return errors;
}

TEST(SongSource, RefusalsNameTheFileAndTheLine) {
  ASSERT_TRUE(Faults(GoodHead + GoodBody).empty()) << FormatSongError(Faults(GoodHead + GoodBody)[0]);
  struct Case {
    std::string Source;
    std::string Message;  // the first fault, whole or its start
  };
  const std::string body = GoodBody;
  // Swaps the first match only. A text that is not found fails the test by name; otherwise the
  // unchanged good song would be built and the case would test nothing.
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::vector<Case> cases = {
      {"tempo 125\n" + GoodHead + body, ""},  // (a good head line before the title is fine)
      {GoodHead + "chorus 1\n" + body, "t.song: line 11: unknown line \"chorus\""},
      {replace(GoodHead, "\"Test\"", "\"Test") + body, "t.song: line 1: a quote is not closed"},
      {replace(GoodHead, "\"Test\"", "\"A title of twenty-one\"") + body, "t.song: line 1: the title is 1 to 20"},
      {"  tone c4\n" + GoodHead + body, "t.song: line 1: an indented line outside"},
      {replace(GoodHead, "tone a4", "tone h4") + body, "t.song: line 3: \"h4\" is not a note"},
      {replace(GoodHead, "osc saw", "osc saws") + body, "t.song: line 4: \"saws\" is not a wave"},
      {replace(GoodHead, "instrument lead", "instrument c4") + body, "t.song: line 2: \"c4\" cannot name an instrument"},
      {replace(GoodHead, "instrument hat", "instrument lead") + body, "t.song: line 7: a second instrument named lead"},
      {replace(GoodHead, "sustain 80", "sustain 0") + body, "t.song: line 2: instrument lead: a loop needs a sustain above 0"},
      {replace(GoodHead, "  loop 50\n", "") + body, "t.song: line 2: instrument lead: a sustained sound without a loop needs a length"},
      {replace(GoodHead, "  osc noise\n", "") + body, "t.song: line 7: instrument hat: the instrument has no oscillator"},
      {GoodHead + replace(body, "a4:8", "a4:0"), "t.song: line 12: a length is :1 to :64 rows"},
      {GoodHead + replace(body, "a4:8", "c#9:8"), "t.song: line 12: \"c#9:8\" is not a note, a hit, r or -"},
      {GoodHead + replace(body, "a4:8", "v=3 a4:8"), "t.song: line 12: \"v=3\" follows no note"},
      {GoodHead + replace(body, "a4:8", "a4:8 v=65"), "t.song: line 12: v= takes 0 to 64"},
      {GoodHead + replace(body, "a4:8", "a4:8 v=30 cut=2"), "t.song: line 12: cut= and another effect both want the note's first row"},
      {GoodHead + replace(body, "a4:8", "a4:8 vib=2,2 arp=3,7"), "t.song: line 12: arp= is a second lasting effect"},
      {GoodHead + replace(body, "hat:4", "hat:4 slide=3"), "t.song: line 14: slide= needs a note"},
      {GoodHead + replace(body, "a4:8", "r:8 v=3"), "t.song: line 12: a rest takes no effects"},
      {GoodHead + replace(body, "hat:4", "snare:4"), "t.song: line 14: no instrument named snare"},
      {GoodHead + replace(body, "e5:16", "e6:16"), "t.song: line 12: e6 is out of lead's range, a2 to g#5"},
      {GoodHead + replace(body, "  1 tune\n", "  1 tune+5\n"), "t.song: line 12: a5 (played +5 in pattern one) is out of lead's range, a2 to g#5"},
      {"bar 16\n" + GoodHead + replace(body, "a4:8 c5:8 |", "a4:8 | c5:8"), "t.song: line 13: a bar line after 8 rows, not on a bar of 16"},
      {GoodHead + replace(body, "beat*2", "beat"), "t.song: line 17: channel 2 of pattern one has 16 rows, the pattern 32"},
      {GoodHead + replace(body, "  2 beat*2\n", "  2 beat*2\n  3 echo 3 2\n"), "t.song: line 18: a channel cannot echo itself"},
      {GoodHead + replace(body, "  2 beat*2\n", "  2 beat*2\n  2 -\n"), "t.song: line 18: channel 2 a second time"},
      {GoodHead + replace(body, "order one", "order one two"), "t.song: line 18: no pattern named two"},
      {GoodHead + replace(body, "  2 beat*2\n", "  2 -:32\n"), "t.song: line 13: the phrase beat is never played"},
      {GoodHead + "instrument spare\n  osc sine\n  decay 9\n  sustain 0\n" + body,
       "t.song: line 11: the instrument spare is never played"},
      {GoodHead + replace(replace(replace(body, "a4:8", "a4:8 v=40"), "hat:4", "hat:4 v=20"), "  2 beat*2\n",
                          "  2 beat*2\n  3 tune\n  4 beat*2\n"),
       "t.song: line 15: the first row of pattern one needs two channels without an effect, for the speed and the tempo"},
      {replace(GoodHead, "song \"Test\"\n", "") + body, "t.song: the song has no title"},
      {GoodHead + replace(body, "order one\n", ""), "t.song: the song has no order"},
  };
  for (const Case& c : cases) {
    std::vector<SongError> errors = Faults(c.Source);
    // An empty message marks a song that must be accepted, which an ordinary prefix test could not
    // tell, as any text starts with nothing.
    if (c.Message.empty()) {
      EXPECT_TRUE(errors.empty()) << c.Source;
      continue;
    }
    // This has to stop the test, because the next line reads errors[0].
    ASSERT_FALSE(errors.empty()) << "accepted:\n" << c.Source;
    EXPECT_EQ(FormatSongError(errors[0]).substr(0, c.Message.size()), c.Message) << c.Source;
  }
}

// The cell of a module file at a position's row and channel.
struct FileCell {
  // An Instrument of 0 means that the cell names none, and a Period of 0 that it holds no note.
  int Instrument, Period, Effect, Parameter;
};
// Pattern, row and channel count from 0, and nothing checks their range. A row is four cells of
// four bytes, so row 8 of channel 1 lies (8 * 4 + 1) * 4 = 132 bytes into its pattern.
FileCell CellAt(const std::vector<uint8_t>& bytes, int pattern, int row, int channel) {
  const uint8_t* c = bytes.data() + ModuleHeaderSize + pattern * ModulePatternSize + (row * 4 + channel) * 4;
  // The instrument number is split over the high halves of bytes 0 and 2, and the period takes the
  // low half of byte 0 and all of byte 1. Period 428 is 0x1AC, so byte 0 ends in 1 and byte 1 is
  // AC.
  return {(c[0] & 0xF0) | (c[2] >> 4), ((c[0] & 0x0F) << 8) | c[1], c[2] & 0x0F, c[3]};
}

TEST(SongModule, TheWrittenModulePassesTheKitsCheckWithEverythingInPlace) {
  // The tune's notes start at rows 0, 4, 8 and 16, and the hat's at 0 and 8, then again at 16 and
  // 24. The row numbers checked below come from these lengths, so changing one moves the expected
  // cells.
  const std::string source = R"(song "Placed"
speed 5
tempo 140
text "by the tests"
instrument lead "the lead"
  tone a4
  volume 40
  osc sine
  sustain 80
  loop 50
instrument hat
  osc noise
  decay 30
  sustain 0
phrase tune lead
  a4:4 c5:4 v=20 e5:8 slide=6 a4:16 vib=3,2
phrase beat
  hat:8 hat:8 v=10
pattern intro rows 32
  1 tune
  2 beat*2
pattern verse rows 32
  1 tune-12
  2 -:32
  4 echo 1 3 50% +12
order intro verse verse
)";
  std::vector<uint8_t> bytes;
  std::vector<SongError> errors;
  ASSERT_TRUE(BuildSongModule("placed.song", source, bytes, errors)) << FormatSongError(errors[0]);
  ModuleLayout layout;
  ASSERT_TRUE(CheckModuleFormat(bytes, layout));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 6), "Placed");
  EXPECT_EQ(layout.SongLength, 3);
  // The verses are equal although different patterns come before them. The echo's first three rows
  // repeat rows 29 to 31 of the tune before, and these hold only the running vibrato of a note
  // begun at row 16, with no pitch that could differ.
  EXPECT_EQ(layout.PatternCount, 2) << "the second verse shares the first's pattern";
  // Bytes from 952 on are the order list, one pattern number for each position: intro, verse,
  // verse.
  EXPECT_EQ(bytes[952], 0);
  EXPECT_EQ(bytes[953], 1);
  EXPECT_EQ(bytes[954], 1);

  // Instrument 1: its name, volume and a loop of whole words; a free slot carries the text.
  const uint8_t* lead = bytes.data() + 20;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lead), 8), "the lead");
  EXPECT_EQ(lead[25], 40);
  // The three values are stored high byte first and count words of two bytes, not bytes.
  unsigned length = (lead[22] << 8) | lead[23], loopStart = (lead[26] << 8) | lead[27], loopLength = (lead[28] << 8) | lead[29];
  EXPECT_GT(loopLength, 1u);
  EXPECT_EQ(loopStart + loopLength, length) << "the loop runs to the sample's end";
  // Sample headers are 30 bytes each and start at byte 20, so the second begins at 50 and the
  // third, the free one, at 80.
  const uint8_t* hat = bytes.data() + 20 + 30;
  EXPECT_EQ((hat[28] << 8) | hat[29], 1) << "a sample without a loop has the one-word loop";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 20 + 60), 12), "by the tests");

  // The intro: the tone plays as C-3, the speed and tempo stand in the first row's free
  // channels, a volume and a slide sit with their notes, the break ends the 32 rows.
  EXPECT_EQ(CellAt(bytes, 0, 0, 0).Period, 214);
  EXPECT_EQ(CellAt(bytes, 0, 0, 0).Instrument, 1);
  EXPECT_EQ(CellAt(bytes, 0, 0, 3).Effect, 0xF);
  EXPECT_EQ(CellAt(bytes, 0, 0, 3).Parameter, 140);
  EXPECT_EQ(CellAt(bytes, 0, 0, 2).Parameter, 5);
  EXPECT_EQ(CellAt(bytes, 0, 4, 0).Period, 180);
  EXPECT_EQ(CellAt(bytes, 0, 4, 0).Effect, 0xC);
  EXPECT_EQ(CellAt(bytes, 0, 8, 0).Instrument, 0) << "a slide names no instrument";
  EXPECT_EQ(CellAt(bytes, 0, 8, 0).Effect, 0x3);
  EXPECT_EQ(CellAt(bytes, 0, 9, 0).Effect, 0x3);
  EXPECT_EQ(CellAt(bytes, 0, 9, 0).Parameter, 0) << "the slide goes on without a speed of its own";
  // The vibrato is looked for at row 17, the row after its note starts.
  EXPECT_EQ(CellAt(bytes, 0, 17, 0).Effect, 0x4);
  EXPECT_EQ(CellAt(bytes, 0, 8, 1).Instrument, 2);
  EXPECT_EQ(CellAt(bytes, 0, 8, 1).Period, 214);
  EXPECT_EQ(CellAt(bytes, 0, 31, 3).Effect, 0xD);
  // The break on row 31 leaves the lower half of the 64-row pattern unplayed, so it must hold no
  // notes.
  for (int row = 32; row < 64; ++row) ASSERT_EQ(CellAt(bytes, 0, row, 0).Period, 0);

  // The verse, an octave down; its echo three rows behind, an octave higher, at half the
  // volume: its first rows are the end of the intro's tune, which the song played before.
  EXPECT_EQ(CellAt(bytes, 1, 0, 0).Period, 428);
  // The verse's first note stands at row 0, so three rows of delay put its echo at row 3. The +12
  // undoes the -12 of the verse and brings the period back to 214.
  EXPECT_EQ(CellAt(bytes, 1, 3, 3).Period, 214) << "the echo of the verse's first note, an octave up";
  EXPECT_EQ(CellAt(bytes, 1, 3, 3).Effect, 0xC);
  // The note has no v= of its own, so half of the instrument's volume of 40 is due.
  EXPECT_EQ(CellAt(bytes, 1, 3, 3).Parameter, 20);
  // This echoes the c5 of row 4, whose v=20 takes the place of the instrument's volume before the
  // halving.
  EXPECT_EQ(CellAt(bytes, 1, 7, 3).Parameter, 10) << "a note's own volume, halved";
  EXPECT_EQ(CellAt(bytes, 1, 0, 3).Effect, 0x4) << "the vibrato of the last note of the verse before";
}

// The sample of an instrument made of the lines given.
SynthesizedSample Make(const std::string& lines) {
  std::vector<SongError> errors;
  // The lines passed in must be indented and end in a newline, or they would not belong to
  // instrument x. Only the reader runs here, so the song needs no phrases or patterns.
  SongSource song = ReadSongSource("i.song", "song \"I\"\ninstrument x\n" + lines + "order x\n", errors);
  EXPECT_TRUE(errors.empty()) << FormatSongError(errors[0]);
  EXPECT_TRUE(InstrumentFaults(song.Instruments[0]).empty());
  return SynthesizeInstrument(song.Instruments[0]);
}

TEST(InstrumentSynth, ALoopHoldsWholeCyclesInTuneAndJoinsWithoutAStep) {
  for (const char* tone : {"a4", "c#3", "f6"}) {
    SynthesizedSample sample = Make(std::string("  tone ") + tone + "\n  osc sine\n  attack 20\n  sustain 70\n  loop 120\n");
    ASSERT_GT(sample.LoopLength, 0u);
    ASSERT_EQ(sample.LoopStart + sample.LoopLength, sample.Data.size());
    // Start and length must be even, because a module stores both in words of two bytes.
    EXPECT_EQ(sample.LoopStart % 2, 0u);
    EXPECT_EQ(sample.LoopLength % 2, 0u);
    // Upward zero crossings in the loop count its cycles; the pitch they give is the tone's.
    int cycles = 0;
    for (size_t i = sample.LoopStart; i < sample.Data.size(); ++i) {
      // The loop's first value is compared with its last, as in playing, so a crossing that falls
      // on the joint is counted too.
      int8_t before = i > sample.LoopStart ? sample.Data[i - 1] : sample.Data.back();
      if (before < 0 && sample.Data[i] >= 0) ++cycles;
    }
    double heard = cycles * ModuleSampleRate / sample.LoopLength;
    // The formula takes a4 as note 69 at 440 Hz, with twelve equal steps to the octave. c#3,
    // twenty steps lower, comes to about 138.6 Hz.
    double wanted = 440 * std::pow(2.0, (*ReadNoteName(tone) - 69) / 12.0);
    // The distance is in cents, 100 to a semitone, and may be off by less than 3 in either
    // direction.
    EXPECT_LT(std::fabs(1200 * std::log2(heard / wanted)), 3.0) << tone;
    // What follows the loop's end is its start, as what follows the sample before the start.
    EXPECT_LE(std::abs(sample.Data.back() - sample.Data[sample.LoopStart - 1]), 2) << tone;
  }
}

TEST(InstrumentSynth, AStringRingsForItsTimeAndASoundEndsInSilence) {
  for (const char* tone : {"a5", "a3"}) {
    SynthesizedSample sample = Make(std::string("  tone ") + tone + "\n  osc string bright 0.6 ring 1800\n");
    EXPECT_EQ(sample.LoopLength, 0u);
    // Gives the mean power of 400 values from the given time on, in decibels without a reference,
    // so only the difference of two levels has a meaning.
    auto level = [&](double ms) {
      size_t from = static_cast<size_t>(ms / 1000 * ModuleSampleRate), count = 400;
      double sum = 0;
      for (size_t i = from; i < from + count; ++i) sum += double(sample.Data[i]) * sample.Data[i];
      return 10 * std::log10(sum / count);
    };
    // Falling 60 dB in the ring time: about 20 dB by a third of it.
    double fall = level(30) - level(630);
    // The two windows are 600 ms apart, a third of the 1800 ms ring. The bounds leave 8 dB on
    // either side of the 20 that an even fall would give.
    EXPECT_GT(fall, 12) << tone;
    EXPECT_LT(fall, 28) << tone;
  }
  SynthesizedSample hit = Make("  osc noise\n  decay 40\n  sustain 0\n");
  // Starting and ending at zero keeps a sound without a loop from clicking when it is struck and
  // when it runs out.
  EXPECT_EQ(hit.Data[0], 0);
  EXPECT_EQ(hit.Data.back(), 0);
  // The length is stored in words as well, so an odd byte at the end could not be expressed.
  EXPECT_EQ(hit.Data.size() % 2, 0u);
}

}  // namespace
