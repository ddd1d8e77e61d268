// Error boxes: the style, and formatted texts cut at the message buffer.
#include <gtest/gtest.h>

#include <string>

#include "common/code_page_display.h"
#include "common/host_hooks.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "support/message_recorder.h"

namespace {

TEST(ErrorBox, ShowsTextAndCaptionInTheErrorStyle) {
    dbe::test::MessageRecorder recorder;
    zul::ErrorBox("text", "Caption");
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.last().text, "text");
    EXPECT_EQ(recorder.last().caption, "Caption");
    EXPECT_EQ(recorder.last().style, dbe::kStyleError);
}

TEST(ErrorBox, FormattedTextsAreCutAtTheBuffer) {
    const std::string longName(1000, 'a');
    const char *text = zul::formatMessage("name: %s", longName.c_str());
    EXPECT_EQ(text, zul::messageBuffer());
    EXPECT_EQ(std::string(text), "name: " + std::string(zul::kMessageBufferSize - 1 - 6, 'a'));

    // The buffer's own text may be an argument.
    zul::formatMessage("%s", "abc");
    EXPECT_STREQ(zul::formatMessage("%s-%s", zul::messageBuffer(), zul::messageBuffer()), "abc-abc");
}

// The texts and captions of the arena, the engine start and the
// configuration reader, as the users of the engine know them, spelled here
// once more and converted by iconv rather than by the compile-time literal.
struct KnownText {
    const char *bytes;
    const char *utf8;
};

TEST(Messages, EngineFrameTextsAreTheKnownCp1251Bytes) {
    namespace msg = zul::msg;
    const KnownText texts[] = {
        {msg::kLowMemory, "Недостаточно памяти - нужно увеличить файл подкачки"},
        {msg::kLowMemoryCaption, "Внимание ошибка!"},
        {msg::kPoolCountBad, "Неверно указано число пулов в начале файла конф."},
        {msg::kBadPoolModel, "%s - неверная модель пула таблиц"},
        {msg::kTableLimitReached, "Исчерпан лимит таблиц"},
        {msg::kWrongDictionaryCount, "Задано неверное число словарей для пула"},
        {msg::kDictionaryLimitReached, "Исчерпан лимит словарей"},
        {msg::kUnknownFieldName, "Неизвестное имя поля: %s"},
        {msg::kTxtNotPacked, "Поле типа TXT в ZUL_ARX.INI долно сохраняться через ПЗН"},
        {msg::kTxtNotPackedCaption, "Внимание! Ошибка!"},
        {msg::kConfigNotFound, "Не найден файл конфигурации %s"},
        {msg::kInitZulCaption, "INITzul"},
        {msg::kInitSystCaption, "INIT_SYST"},
        {msg::kReadFieldTypesCaption, "ReadFieldTypes"},
        {msg::kReadPulCaption, "ReadPul"},
        {msg::kReadPznCaption, "ReadPZN"},
        {msg::kParseTableFieldsCaption, "ParseTableFields"},
        {msg::kParseKeyCaption, "ParseKey"},
        {msg::kSpFieldCaption, "SpField"},
    };
    for (const KnownText &t : texts) EXPECT_EQ(std::string(t.bytes), dbe::utf8ToCp1251(t.utf8)) << t.utf8;
}

}  // namespace
