// The exported interface of single dictionaries: handles and their table,
// refused inputs, folders, messages, the journal and the calling order.
#include <fstream>

#include "dictionary_fixture.h"
#include "storage/base/messages.h"

namespace zul::test {
namespace {

// The second argument is the mode, 0 for writing and 1 for reading only. A name that is already
// open gives -1 in either mode, and a closed slot is the first to be given out again.
TEST_F(DictionaryTest, HandlesAreTheLowestFreeSlotsAndNamesOpenOnce) {
    EXPECT_EQ(_SLV_INIT1("a", 0), 0);
    EXPECT_EQ(_SLV_INIT1("b", 0), 1);
    EXPECT_EQ(_SLV_INIT1("a", 0), -1);
    EXPECT_EQ(_SLV_INIT1("a", 1), -1);
    // Names are compared byte for byte: another spelling is another slot.
    EXPECT_EQ(_SLV_INIT1("A", 0), 2);
    _SLV_END1(0);
    EXPECT_EQ(_SLV_INIT1("c", 0), 0);
    char name[100] = "untouched";
    GET_NAME(name, 1);
    EXPECT_STREQ(name, "b");
    int32_t h = -5;
    // GET_NUMB returns the mode of the open dictionary and stores its handle through the pointer.
    // For an unknown name it returns -1 and stores nothing, so h keeps its -5.
    EXPECT_EQ(GET_NUMB("c", &h), 0);
    EXPECT_EQ(h, 0);
    h = -5;
    EXPECT_EQ(GET_NUMB("zz", &h), -1);
    EXPECT_EQ(h, -5);
    // A file of one zero word has no segments and opens as an empty dictionary.
    writeFile("ro", u16(0));
    const int32_t ro = _SLV_INIT1("ro", 1);
    EXPECT_EQ(GET_NUMB("ro", &h), 1);
    EXPECT_EQ(h, ro);
}

// A full table gives -2, which callers can tell from the -1 of a name already open. The refused
// name leaves no trace in the table, and once slot 42 is closed it is the only free one, so the
// same open then succeeds there.
TEST_F(DictionaryTest, FullTableRefusesTheOpenAndKeepsEverySlot) {
    for (int i = 0; i < kSlotCount; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "d%d", i);
        ASSERT_EQ(_SLV_INIT1(name, 0), i);
    }
    EXPECT_EQ(_SLV_INIT1("one_more", 0), -2);
    EXPECT_EQ(GET_NUMB("one_more", nullptr), -1);
    _SLV_END1(42);
    EXPECT_EQ(_SLV_INIT1("one_more", 0), 42);
}

TEST_F(DictionaryTest, BadHandlesAndNullTextsTouchNothing) {
    const std::string word = "КОТ"_cp866;
    makeDictionary("w", {word});
    const std::string before = fileOf("w");
    const int32_t h = _SLV_INIT1("w", 0);
    ASSERT_EQ(h, 0);
    // Only slot 0 is open, so these are a negative handle, the closed neighbour, and larger
    // numbers up to one far beyond the table. The variables start with distinct values so that any
    // stray write into them shows.
    for (int32_t bad : {-1, 1, 99, 100, 1 << 20}) {
        char text[32] = "КОТ";
        int32_t first = 7, last = 8, number = 9, length = 10;
        EXPECT_EQ(_SLV_ADDR1(word.c_str(), bad), -1);
        EXPECT_EQ(_SLV_ADDM1(word.c_str(), bad), -1);
        EXPECT_EQ(_SLV_ADDM2(text, bad), -1);
        EXPECT_EQ(_SLV_ADDM3(text, bad), -1);
        EXPECT_EQ(_SLV_MIN1(text, bad), -1);
        EXPECT_EQ(_YES_WORD1(bad, word.c_str(), &number, &length), -1);
        EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, word.c_str(), bad), -1);
        // The enumeration answers 0 and not -1, because 0 is its sign for no further word and ends
        // a caller's loop.
        EXPECT_EQ(_SLV_GETZNPZNN1(text, bad), 0);
        _SLV_RESTW1(1, text, bad);
        _SLV_END1(bad);
        EXPECT_EQ(GET_TYPSLV(bad), -1);
        EXPECT_STREQ(text, "КОТ");
        EXPECT_EQ(first, 7);
        EXPECT_EQ(last, 8);
        EXPECT_EQ(number, 9);
        EXPECT_EQ(length, 10);
    }
    // The handle is good from here on, so each refusal is due to the null text alone.
    int32_t first = 7, last = 8;
    EXPECT_EQ(_SLV_ADDR1(nullptr, h), -1);
    EXPECT_EQ(_SLV_MIN1(nullptr, h), -1);
    EXPECT_EQ(_YES_WORD1(h, nullptr, &first, &last), -1);
    EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, nullptr, h), -1);
    EXPECT_EQ(_SLV_GETZNPZNN1(nullptr, h), 0);
    _SLV_RESTW1(1, nullptr, h);
    EXPECT_EQ(_SLV_INIT1(nullptr, 0), -2);
    EXPECT_EQ(_DELSLV1(nullptr), -1);
    EXPECT_EQ(SLV_YES(nullptr), 0);
    EXPECT_EQ(RENSLV(nullptr, "x"), -1);
    _SET_PRNT(nullptr);
    EXPECT_EQ(messages.count(), 0u);
    // The dictionary is open for writing, so the close could save a change made by one of the
    // refused calls. Equal bytes show that there was none.
    _SLV_END1(h);
    EXPECT_EQ(fileOf("w"), before);
}

TEST_F(DictionaryTest, OverlongNamesPathsAndWordsAreRefused) {
    const std::string name99(99, 'n');
    const std::string name100(100, 'n');
    EXPECT_EQ(_SLV_INIT1(name100.c_str(), 0), -2);
    EXPECT_EQ(_DELSLV1(name100.c_str()), -1);
    EXPECT_EQ(SLV_YES(name100.c_str()), 0);
    // 99 characters fit the slot, and with "data\" and ".ADM" the path.
    const int32_t h = _SLV_INIT1(name99.c_str(), 0);
    EXPECT_EQ(h, 0);
    _SLV_END1(h);
    EXPECT_TRUE(exists(name99));
    // A folder that makes the path reach 200 bytes.
    const std::string folder(79, 'f');
    _SET_PRNT(folder.c_str());
    const std::string name = std::string(200 - 79 - 4, 'p');
    EXPECT_EQ(_SLV_INIT1(name.c_str(), 0), -2);
    // The 79-byte folder was accepted and would stay in force, so the usual one is set again
    // before the next dictionary is opened.
    _SET_PRNT("data\\");
    // Words of 220 bytes or more.
    const int32_t w = _SLV_INIT1("words", 0);
    const std::string longWord(220, 'A');
    // A refused search stores nothing: number keeps its 3. A caller must look at the result before
    // using the outputs.
    int32_t number = 3, length = 4;
    EXPECT_EQ(_YES_WORD1(w, longWord.c_str(), &number, &length), -1);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(_SLV_ADDR1(longWord.c_str(), w), -1);
    int32_t first = 1, last = 0;
    EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, longWord.c_str(), w), -1);
    char buffer[256];
    // The length plus one copies the closing zero too, 221 bytes into a buffer of 256.
    std::memcpy(buffer, longWord.c_str(), longWord.size() + 1);
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, w), 0);
    // Nothing was started: the next call takes its buffer as a new prefix.
    EXPECT_EQ(_SLV_ADDR1("A", w), 1);
    std::strcpy(buffer, "A");
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, w), 1);
    EXPECT_STREQ(buffer, "A");
    EXPECT_EQ(messages.count(), 0u);
}

// A long system folder: folder, name and ".ADM" must stay below 200 bytes.
TEST_F(DictionaryTest, PathsOfTwoHundredBytesAreRefused) {
    // The folder is 4 + 100 + 1 = 105 bytes long. The first name has 90 characters, and 105 + 90 +
    // 4 gives 199, which is accepted; one more gives 200. Both names stay below 100 characters, so
    // only the path length decides. Their leading 5 sends them to the system folder.
    const std::string sub(100, 'd');
    std::filesystem::create_directory(dir.file("sys/" + sub));
    const std::string folder = std::string("sys\\").append(sub).append("\\");
    std::memcpy(state->systemFolder, folder.c_str(), folder.size() + 1);
    const std::string fits = std::string("5").append(199 - folder.size() - 4 - 1, 'n');
    const std::string reaches = fits + "n";
    ASSERT_EQ(folder.size() + reaches.size() + 4, 200u);
    const int32_t h = _SLV_INIT1(fits.c_str(), 0);
    EXPECT_GE(h, 0);
    _SLV_END1(h);
    EXPECT_TRUE(std::filesystem::exists(dir.file("sys/" + sub + "/" + fits + ".ADM")));
    EXPECT_EQ(SLV_YES(fits.c_str()), 1);
    EXPECT_EQ(_SLV_INIT1(reaches.c_str(), 0), -2);
    EXPECT_EQ(SLV_YES(reaches.c_str()), 0);
    EXPECT_EQ(_DELSLV1(reaches.c_str()), -1);
    // The rename is refused for the length of the new path, and the old file must survive the
    // refusal.
    EXPECT_EQ(RENSLV(fits.c_str(), reaches.c_str()), -1);
    EXPECT_EQ(SLV_YES(fits.c_str()), 1);
    EXPECT_EQ(messages.count(), 0u);
}

// _GET_PRNT copies the folder into one buffer and returns that buffer. A pointer from an earlier
// call therefore shows the old folder after _SET_PRNT, until the next _GET_PRNT overwrites it.
// Callers that need the text for longer must copy it.
TEST_F(DictionaryTest, BaseFolderIsReplacedOnlyByATextThatFits) {
    char *seen = nullptr;
    char *buffer = _GET_PRNT(&seen);
    EXPECT_EQ(buffer, seen);
    EXPECT_STREQ(buffer, "data\\");
    _SET_PRNT("other\\");
    // The same buffer, overwritten by the next call.
    EXPECT_STREQ(seen, "data\\");
    EXPECT_EQ(_GET_PRNT(nullptr), buffer);
    EXPECT_STREQ(seen, "other\\");
    // 80 characters are refused and 79 accepted. Unlike an overlong dictionary name, a refused
    // folder is shown in a message, and the folder set before stays in force.
    const std::string tooLong(80, 'x');
    _SET_PRNT(tooLong.c_str());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "SET_PRNT"_cp1251);
    EXPECT_EQ(messages.last().text, "Слишком длинный путь к папке базы: "_cp1251 + tooLong);
    EXPECT_STREQ(_GET_PRNT(nullptr), "other\\");
    const std::string longest(79, 'y');
    _SET_PRNT(longest.c_str());
    EXPECT_EQ(std::string(_GET_PRNT(nullptr)), longest);
}

// The base folder is set to one that this test never creates, so the file can only have gone to
// the system folder. The 5 remains part of the file name: "5sys" is found and "sys" is not.
TEST_F(DictionaryTest, NamesBeginningWithFiveLiveInTheSystemFolder) {
    _SET_PRNT("elsewhere\\");
    const int32_t h = _SLV_INIT1("5sys", 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(_SLV_ADDR1("X", h), 1);
    _SLV_END1(h);
    EXPECT_TRUE(std::filesystem::exists(dir.file("sys/5sys.ADM")));
    EXPECT_EQ(SLV_YES("5sys"), 1);
    EXPECT_EQ(SLV_YES("sys"), 0);
    EXPECT_EQ(_DELSLV1("5sys"), 0);
    EXPECT_EQ(_DELSLV1("5sys"), -1);
}

// A close writes into the base folder of the moment of the close.
TEST_F(DictionaryTest, CloseSavesIntoTheBaseFolderOfTheMoment) {
    // The path is built again at the close and not kept from the open. Changing the base folder
    // while a writable dictionary is open therefore moves its file, and the new folder has to
    // exist by then.
    const int32_t h = _SLV_INIT1("moved", 0);
    EXPECT_EQ(_SLV_ADDR1("X", h), 1);
    std::filesystem::create_directory(dir.file("later"));
    _SET_PRNT("later\\");
    _SLV_END1(h);
    EXPECT_TRUE(std::filesystem::exists(dir.file("later/moved.ADM")));
    EXPECT_FALSE(exists("moved"));
}

TEST_F(DictionaryTest, RenameReplacesTheNewFileOnlyWhenTheOldOneExists) {
    makeDictionary("old", {"ONE"});
    makeDictionary("new", {"TWO"});
    const std::string oldBytes = fileOf("old");
    const std::string newBytes = fileOf("new");
    // With the old file missing, the target must be left alone, so it may not be deleted before
    // the old file is known to exist.
    EXPECT_EQ(RENSLV("missing", "new"), -1);
    EXPECT_EQ(fileOf("new"), newBytes);
    EXPECT_EQ(RENSLV("old", "new"), 0);
    EXPECT_EQ(fileOf("new"), oldBytes);
    EXPECT_FALSE(exists("old"));
    // Both names are taken in the folder of the old name.
    makeDictionary("5a", {"S"});
    // The 5 of the old name selects the system folder for both, so "b" lands there although it
    // does not begin with 5 itself.
    EXPECT_EQ(RENSLV("5a", "b"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("sys/b.ADM")));
}

TEST_F(DictionaryTest, FailuresAreShownWithTheWordConvertedInPlace) {
    const int32_t h = _SLV_INIT1("msg", 0);
    EXPECT_EQ(_SLV_ADDR1("ДОМ"_cp866, h), 1);
    // The failing word is converted to CP1251 in the caller's own buffer, so it has to be
    // writable, and afterwards it no longer holds the CP866 word. Both code pages use one byte per
    // letter, so the length stays the same.
    char absent[16];
    std::strcpy(absent, "Кот"_cp866);
    EXPECT_EQ(_SLV_MIN1(absent, h), -1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "Ошибка при удалении слова"_cp1251);
    EXPECT_EQ(messages.last().text, "Кот"_cp1251);
    EXPECT_STREQ(absent, "Кот"_cp1251);
    // Ё and ё are shown as Е and е.
    char yo[8];
    std::strcpy(yo, "Ёё"_cp866);
    EXPECT_EQ(_SLV_MIN1(yo, h), -1);
    EXPECT_STREQ(yo, "Ее"_cp1251);
    messages.clear();
    char buffer[32] = "kept";
    // The dictionary has one word, so number 5 cannot be read. The buffer keeps its text, and the
    // message names the number because there is no word to show.
    _SLV_RESTW1(5, buffer, h);
    EXPECT_STREQ(buffer, "kept");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "N 5");
    EXPECT_EQ(messages.last().caption, "Ошибка при восстановлении слова"_cp1251);
    EXPECT_EQ(messages.last().style, 16);
    // The adds of the search engine fail silently.
    messages.clear();
    // A rare byte costs three codes: 80 of them cannot be coded.
    EXPECT_EQ(_SLV_ADDR1(std::string(80, '\x7f').c_str(), h), -1);
    EXPECT_EQ(messages.count(), 0u);
}

// An add returns 1 for a new word and 2 for one already there. Word numbers are places in the
// sorted order, from 1, so adding or removing a word can shift those behind it, and a number must
// not be kept across a change.
TEST_F(DictionaryTest, AddsFindsAndRemovalsGiveTheirResults) {
    const int32_t h = _SLV_INIT1("ops", 0);
    const std::string ab = "АБ"_cp866, abv = "АБВ"_cp866, a = "А"_cp866, abvg = "АБВГ"_cp866;
    EXPECT_EQ(_SLV_ADDR1(ab.c_str(), h), 1);
    EXPECT_EQ(GET_TYPSLV(h), 1);
    EXPECT_EQ(_SLV_ADDR1(abv.c_str(), h), 1);
    EXPECT_EQ(_SLV_ADDR1(ab.c_str(), h), 2);
    int32_t number = -1, length = -1;
    // A missing word gives 0 and the place it would take: "А" sorts before both words and gets 1,
    // "АБВГ" sorts behind them and gets 3.
    EXPECT_EQ(_YES_WORD1(h, a.c_str(), &number, &length), 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(_YES_WORD1(h, ab.c_str(), &number, &length), 1);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(_YES_WORD1(h, abvg.c_str(), &number, &length), 0);
    EXPECT_EQ(number, 3);
    // The bounds start as the empty range 1 to 0. A prefix without words returns -1 and leaves
    // them so.
    int32_t first = 1, last = 0;
    EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, ab.c_str(), h), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    first = 1, last = 0;
    EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, "Б"_cp866, h), -1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 0);
    char word[16];
    std::strcpy(word, ab.c_str());
    EXPECT_EQ(_SLV_MIN1(word, h), 1);
    // With "АБ" removed, "АБВ" moves up from number 2 to 1.
    EXPECT_EQ(_YES_WORD1(h, abv.c_str(), &number, &length), 1);
    EXPECT_EQ(number, 1);
    std::strcpy(word, abv.c_str());
    EXPECT_EQ(_SLV_MIN1(word, h), 1);
    // An empty prefix succeeds even on an empty dictionary and gives the range 1 to 0, so the
    // count is last - first + 1 = 0.
    EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, "", h), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 0);
    // Bulk adds that ask first, and the one that does not.
    char bulk[16];
    std::strcpy(bulk, "ДОМ"_cp866);
    EXPECT_EQ(_SLV_ADDM1(bulk, h), 1);
    EXPECT_EQ(_SLV_ADDM2(bulk, h), 2);
    // This add returns 1 although the word is there, so its result does not tell new words from
    // old. The range below still ends at 1: no duplicate was stored.
    EXPECT_EQ(_SLV_ADDM3(bulk, h), 1);
    EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, "", h), 0);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(messages.count(), 0u);
}

// Without a mode byte the first word makes a dictionary of raw codes, which
// takes no CP866 text; the mode byte makes it a CP866 one.
TEST_F(DictionaryTest, ModeByteDecidesTheCodingOfAnEmptyDictionary) {
    const int32_t h = _SLV_INIT1("coding", 0);
    char word[16];
    std::strcpy(word, "дом"_cp866);
    // The refused add converts the buffer to CP1251, so it must be filled again before the next
    // use. The dictionary stays empty and its coding open, which lets the add with a mode byte
    // still make it a CP866 one.
    EXPECT_EQ(_DWSLVadd(word, h, state), -1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "Ошибка при добавлении слова"_cp1251);
    EXPECT_EQ(messages.last().text, "дом"_cp1251);
    EXPECT_STREQ(word, "дом"_cp1251);
    EXPECT_EQ(GET_TYPSLV(h), 0);
    EXPECT_EQ(_DWSLVadd1("дом"_cp866, h, state), 1);
    EXPECT_EQ(GET_TYPSLV(h), 1);
    // The dictionary keeps its coding for the members without a mode byte.
    std::strcpy(word, "кот"_cp866);
    EXPECT_EQ(_DWSLVadd(word, h, state), 1);
    EXPECT_EQ(_DWSLVadd(word, h, state), 2);
    EXPECT_EQ(_DWSLVaddM2(word, h, state), 1);
    // "дом" is number 1 and "кот" number 2. The three adds of "кот" stored it once, though the
    // last of them returned 1.
    EXPECT_EQ(wordAt(2, h), "кот"_cp866);
    EXPECT_EQ(messages.count(), 1u);
}

// A line is written for an accepted add even when the word was already there, as the second "ONE"
// shows. Searches and dictionaries outside the list write none. The line carries the name as it
// was opened, in lower case here, while the list is matched in upper case.
TEST_F(DictionaryTest, JournalGetsOneLinePerChangeOfAJournalledDictionary) {
    // The journal list holds upper-cased base names.
    std::memcpy(state->table->journalList, "LOGGED\0OTHER\0", 14);
    const int32_t logged = _SLV_INIT1("logged", 0);
    const int32_t quiet = _SLV_INIT1("quiet", 0);
    EXPECT_EQ(_SLV_ADDR1("ONE", logged), 1);
    EXPECT_EQ(_SLV_ADDR1("ONE", logged), 2);
    EXPECT_EQ(_SLV_ADDR1("ONE", quiet), 1);
    int32_t number = 0, length = 0;
    EXPECT_EQ(_YES_WORD1(logged, "ONE", &number, &length), 1);
    char word[8] = "ONE";
    EXPECT_EQ(_SLV_MIN1(word, logged), 1);
    char bulk[8] = "TWO";
    EXPECT_EQ(_SLV_ADDM3(bulk, logged), 1);
    // The journal is read only after the engine has stopped. That ends the old state, so the last
    // line of the test starts the engine again and points state at the new one.
    STOP_SYST();
    std::ifstream in(dir.file("sys/SLVS.SLV"), std::ios::binary);
    const std::string journal((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(journal, "ADD1 :logged:ONE\nADD1 :logged:ONE\nMIN0 :logged:ONE\nADD0 :logged:TWO\n");
    state = reinterpret_cast<DictionaryState *>(INIT_SYST("sys\\"));
}

// These members take CP1251 text and recode it themselves, so the dictionary stays of kind 0.
// Letter case survives the round trip. A text that cannot be recoded, such as one with an
// exclamation mark, gives -1 without a message.
TEST_F(DictionaryTest, RecodedMembersWorkOnADictionaryOfRawCodes) {
    const int32_t h = _SLV_INIT1("codes", 0);
    EXPECT_EQ(_DWAddSLVP("Иванов"_cp1251, h, state), 1);
    EXPECT_EQ(_DWAddSLVP("Иванов"_cp1251, h, state), 2);
    EXPECT_EQ(_DWAddSLVP("ПЕТРОВ 2"_cp1251, h, state), 1);
    EXPECT_EQ(_DWAddSLVP("Петров!"_cp1251, h, state), -1);
    EXPECT_EQ(GET_TYPSLV(h), 0);
    char buffer[64] = "";
    // Words are read by number, and "Иванов" sorts before "ПЕТРОВ 2", so it is number 1.
    _DWSLVrestWP(1, buffer, h, state);
    EXPECT_STREQ(buffer, "Иванов"_cp1251);
    // A failed read leaves an empty text, not the last word read.
    _DWSLVrestWP(9, buffer, h, state);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_EQ(_DWMinSLVP("Иванов"_cp1251, h, state), 1);
    // Removing an absent word gives 0 here, whereas _SLV_MIN1 answers -1 and shows a message. The
    // -1 is kept for texts that cannot be recoded, like the one with Ё below.
    EXPECT_EQ(_DWMinSLVP("Иванов"_cp1251, h, state), 0);
    EXPECT_EQ(_DWMinSLVP("Ёж"_cp1251, h, state), -1);
    // An empty buffer is the prefix of all words and starts the enumeration. Each call replaces it
    // with the word found, and the same buffer goes into the next call.
    std::strcpy(buffer, "");
    EXPECT_EQ(_DWSLVGetZNpzn(buffer, h, state), 1);
    EXPECT_STREQ(buffer, "ПЕТРОВ 2"_cp1251);
    EXPECT_EQ(_DWSLVGetZNpzn(buffer, h, state), 0);
}

TEST_F(DictionaryTest, StateAndEngineAddresses) {
    void *seen = nullptr;
    _GET_EG(&seen);
    EXPECT_EQ(seen, state);
    void *engine = nullptr;
    // The address comes back both as the result and through the pointer, and a null pointer is
    // allowed when only the result is wanted.
    EXPECT_NE(_GetAddrZUL(&engine), nullptr);
    EXPECT_EQ(_GetAddrZUL(nullptr), engine);
    EXPECT_EQ(_ZULklslv(7), 7);
    EXPECT_EQ(_ZULklslv(0), 0);
}

// This is a plain TEST without the fixture, so nothing has called INIT_SYST. _DWInitD creates the
// table and _DWEndD releases it and sets the pointer to null, which makes a second call harmless.
// The state itself belongs to the caller and is deleted only after _DWEndD.
TEST(DictionaryLayer, StartsAndStopsOnAStateOfItsOwn) {
    auto *own = new DictionaryState{};
    _DWInitD(own);
    ASSERT_NE(own->table, nullptr);
    EXPECT_FALSE(own->table->enumeration.cursor.active());
    // Without INIT_SYST the exports have no state; the _DW members do.
    EXPECT_EQ(_SLV_INIT1("x", 0), -2);
    _DWEndD(own);
    EXPECT_EQ(own->table, nullptr);
    _DWEndD(own);
    delete own;
}

}  // namespace
}  // namespace zul::test
