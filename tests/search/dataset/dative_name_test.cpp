// The manager's name in the dative case: one case per rule and special case.
#include <gtest/gtest.h>

#include <string>

#include "search/dataset/cp866_literal.h"
#include "search/dataset/dative_name.h"

using fyn::operator""_cp866;

namespace {

// One row of the table below. A text that must come back unchanged is written out in both names
// and dative, so "nothing is declined" is checked by the same comparison as a real ending.
struct DativeCase {
    // Printed with a failed comparison and not passed to toDative, so it can be reworded freely.
    const char *rule;
    // Kept without the lead, which the test puts in front. The expected side has no lead either,
    // so each row also checks that toDative drops it.
    const char *names;   // after "Mng "
    const char *dative;  // expected
};

// Both sides are CP866 literals.
const DativeCase kCases[] = {
    // Surname classes with three names and a patronymic that agrees.
    {"class 3 ов, male A consonant", "Иванов Петр Сергеевич"_cp866, "Иванову Петру Сергеевичу"_cp866},
    {"class 3 ев, male й", "Королев Сергей Павлович"_cp866, "Королеву Сергею Павловичу"_cp866},
    {"class 3 ин", "Пушкин Александр Сергеевич"_cp866, "Пушкину Александру Сергеевичу"_cp866},
    {"class 3 ын", "Солженицын Александр Исаевич"_cp866, "Солженицыну Александру Исаевичу"_cp866},
    {"class 4 ой, Лев", "Толстой Лев Николаевич"_cp866, "Толстому Льву Николаевичу"_cp866},
    {"class 4 ий", "Горький Максим Алексеевич"_cp866, "Горькому Максиму Алексеевичу"_cp866},
    {"class 4 ый", "Белый Андрей Николаевич"_cp866, "Белому Андрею Николаевичу"_cp866},
    {"male ь", "Петров Игорь Ильич"_cp866, "Петрову Игорю Ильичу"_cp866},
    {"male п is not in table A", "Петров Филипп Ильич"_cp866, "Петрову Филипп Ильичу"_cp866},
    {"Павел after a male surname", "Иванов Павел Петрович"_cp866, "Иванову Павлу Петровичу"_cp866},
    {"class 1 ова, female B consonant", "Иванова Анна Сергеевна"_cp866, "Ивановой Анне Сергеевне"_cp866},
    {"class 1 ева, female я -> и", "Лебедева Мария Ивановна"_cp866, "Лебедевой Марии Ивановне"_cp866},
    {"class 1 ина, female ья -> ье", "Никитина Наталья Павловна"_cp866, "Никитиной Наталье Павловне"_cp866},
    {"class 1 ына, female вь -> ви", "Крутицына Любовь Петровна"_cp866, "Крутицыной Любови Петровне"_cp866},
    {"class 2 кая, female г", "Вишневская Ольга Петровна"_cp866, "Вишневской Ольге Петровне"_cp866},
    {"female ж is in table B", "Иванова Снежа Петровна"_cp866, "Ивановой Снеже Петровне"_cp866},
    {"female а after a vowel stays", "Иванова Ноа Петровна"_cp866, "Ивановой Ноа Петровне"_cp866},
    // A gender from the surname needs a patronymic that agrees.
    {"male surname, patronymic without ч", "Иванов Петр С."_cp866, "Иванов Петр С."_cp866},
    {"female surname, patronymic without а", "Иванова Анна С."_cp866, "Иванова Анна С."_cp866},
    // Surnames without a gender: the patronymic decides.
    {"no gender, ец -> цу, Павел", "Скворец Павел Иванович"_cp866, "Скворцу Павлу Ивановичу"_cp866},
    {"no gender, лец -> льцу", "Стрелец Иван Петрович"_cp866, "Стрельцу Ивану Петровичу"_cp866},
    {"no gender, ц without е", "Гриц Иван Петрович"_cp866, "Грицу Ивану Петровичу"_cp866},
    {"no gender, к", "Мельничук Андрей Петрович"_cp866, "Мельничуку Андрею Петровичу"_cp866},
    {"no gender, енок", "Котенок Иван Петрович"_cp866, "Котенку Ивану Петровичу"_cp866},
    {"no gender, онок", "Воронок Петр Иванович"_cp866, "Воронку Петру Ивановичу"_cp866},
    {"no gender, table C, я with patronymic", "Гром Илья Петрович"_cp866, "Грому Илье Петровичу"_cp866},
    {"no gender, not in table C", "Кисель Иван Петрович"_cp866, "Кисель Ивану Петровичу"_cp866},
    {"no gender ...ка, a man", "Сорока Иван Петрович"_cp866, "Сорока Ивану Петровичу"_cp866},
    {"no gender, a woman", "Мельничук Анна Петровна"_cp866, "Мельничук Анне Петровне"_cp866},
    {"no gender, no gender from the patronymic", "Мельничук Анна С."_cp866, "Мельничук Анна С."_cp866},
    // One or two names.
    {"two names, female", "Смирнова Мария"_cp866, "Смирновой Марии"_cp866},
    {"two names, male я without patronymic", "Петров Илья"_cp866, "Петрову Илья"_cp866},
    {"two names, male Павел", "Петров Павел"_cp866, "Петрову Павлу"_cp866},
    {"two names, ...ка declines, first name stays", "Сорока Иван"_cp866, "Сорокой Иван"_cp866},
    {"two names, class 0", "Скворец Иван"_cp866, "Скворец Иван"_cp866},
    {"one name", "Петров"_cp866, "Петрову"_cp866},
    // Texts given back as they stand.
    {"hyphen", "Петров-Водкин Кузьма Сергеевич"_cp866, "Петров-Водкин Кузьма Сергеевич"_cp866},
    {"four names", "Иванов Петр Сергеевич Младший"_cp866, "Иванов Петр Сергеевич Младший"_cp866},
    // The title is cut before declining.
    {"title", "Иванов Петр Сергеевич - глава администрации"_cp866, "Иванову Петру Сергеевичу"_cp866},
    {"title after a hyphenated name", "Петров-Водкин Кузьма - глава администрации"_cp866,
     "Петров-Водкин Кузьма"_cp866},
    // Blanks between and around the names do not make names.
    {"extra blanks", " Иванов  Петр  Сергеевич "_cp866, "Иванову Петру Сергеевичу"_cp866},
};

// Мельничук shows how the rows work against each other: with Андрей Петрович all three names
// decline, with Анна Петровна the surname stays and the other two decline, and with Анна С.
// nothing changes. A new rule needs such neighbours too, or it may decline names that must stay.
TEST(ToDative, EveryRule) {
    // EXPECT_EQ does not stop the loop, so one run reports every row that differs, each by its
    // rule text.
    for (const DativeCase &c : kCases)
        EXPECT_EQ(fyn::toDative(std::string("Mng ") + c.names), c.dative) << c.rule;
}

TEST(ToDative, ShortAndOverlongTexts) {
    EXPECT_EQ(fyn::toDative(""), "");
    // "Mng" is one character shorter than the lead "Mng ", so the length has to be looked at
    // before the lead is cut. The lead alone, or followed by a blank, leaves no name and also
    // gives an empty text.
    EXPECT_EQ(fyn::toDative("Mng"), "");
    EXPECT_EQ(fyn::toDative("Mng "), "");
    EXPECT_EQ(fyn::toDative("Mng  "), "");
    // The title alone leaves nothing to decline.
    EXPECT_EQ(fyn::toDative(std::string("Mng ") + "- глава администрации"_cp866), "");
    // A name longer than the name limit is given back as it stands.
    std::string longName = std::string(fyn::kMaxDativeNameLength + 1, '\xA0') + "ов"_cp866;
    // CP866 has one byte per letter, so the surname is kMaxDativeNameLength + 1 + 2 bytes, three
    // over the limit. The two names after it would decline by themselves (Петру Сергеевичу), yet
    // one overlong name makes the whole text come back unchanged.
    std::string names = longName + " " + "Петр Сергеевич"_cp866;
    EXPECT_EQ(fyn::toDative("Mng " + names), names);
    // The two letters of "ов" bring this name to exactly kMaxDativeNameLength, the longest that is
    // still declined.
    std::string fits = std::string(fyn::kMaxDativeNameLength - 2, '\xA0') + "ов"_cp866;
    // The result is one byte longer than the limit, since "у" is added to a name that already
    // fills it. The limit therefore holds for the name read, not for the name written, and room
    // for the ending has to be kept.
    EXPECT_EQ(fyn::toDative("Mng " + fits), fits + "у"_cp866);
}

}  // namespace
