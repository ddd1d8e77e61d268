// Every message text and caption of the storage engine, as CP1251 bytes.
//
// Texts are written in UTF-8 here and converted while compiling (see
// common/code_page_literal.h); what reaches the message sink is byte for byte
// the text below. Texts with placeholders are printf formats; they are
// formatted with formatMessage (storage/engine/error_box.h), which cuts at the
// message buffer's size.
//
// Sections follow the parts of the engine; add a message to the section of
// the code that raises it.
#pragma once

#include "common/code_page_literal.h"

namespace zul::msg {
using dbe::operator""_cp1251;

// ---- Arenas ---------------------------------------------------------------
inline const char *const kLowMemory = "Недостаточно памяти - нужно увеличить файл подкачки"_cp1251;
inline const char *const kLowMemoryCaption = "Внимание ошибка!"_cp1251;

// ---- Engine start and stop, configuration ---------------------------------
// Captions: the operations that raise the messages below.
inline const char *const kInitSystCaption = "INIT_SYST"_cp1251;
inline const char *const kInitZulCaption = "INITzul"_cp1251;
inline const char *const kReadFieldTypesCaption = "ReadFieldTypes"_cp1251;
inline const char *const kReadPulCaption = "ReadPul"_cp1251;
inline const char *const kReadPznCaption = "ReadPZN"_cp1251;
inline const char *const kParseTableFieldsCaption = "ParseTableFields"_cp1251;
inline const char *const kParseKeyCaption = "ParseKey"_cp1251;
inline const char *const kSpFieldCaption = "SpField"_cp1251;

// The configuration reader's own messages.
inline const char *const kPoolCountBad = "Неверно указано число пулов в начале файла конф."_cp1251;
inline const char *const kBadPoolModel = "%s - неверная модель пула таблиц"_cp1251;
inline const char *const kTableLimitReached = "Исчерпан лимит таблиц"_cp1251;
inline const char *const kWrongDictionaryCount = "Задано неверное число словарей для пула"_cp1251;
inline const char *const kDictionaryLimitReached = "Исчерпан лимит словарей"_cp1251;
inline const char *const kUnknownFieldName = "Неизвестное имя поля: %s"_cp1251;
// Shown in a plain box by the TXT kind's packing codec.
inline const char *const kTxtNotPacked = "Поле типа TXT в ZUL_ARX.INI долно сохраняться через ПЗН"_cp1251;
inline const char *const kTxtNotPackedCaption = "Внимание! Ошибка!"_cp1251;

// Refusals of inputs that would not fit the engine's fields and tables.
inline const char *const kSystemPathTooLong = "Слишком длинный путь к системной папке: %s"_cp1251;
inline const char *const kConfigNotFound = "Не найден файл конфигурации %s"_cp1251;
inline const char *const kConfigEndsEarly = "Неожиданный конец файла конфигурации"_cp1251;
inline const char *const kConfigBadLine = "Неверная строка файла конфигурации: %s"_cp1251;
inline const char *const kConfigNameTooLong = "Слишком длинное имя в файле конфигурации: %s"_cp1251;
inline const char *const kBadFieldParameter = "Неверный параметр A поля %s"_cp1251;
inline const char *const kTooManyFieldTypes = "Слишком много описаний полей"_cp1251;
inline const char *const kBadDictionaryLimit = "Неверно указан лимит словарей: %s"_cp1251;
inline const char *const kBadTableLimit = "Неверно указан лимит таблиц: %s"_cp1251;
inline const char *const kTooManyValueEntries = "Слишком много строк в списке значений пула"_cp1251;
inline const char *const kTooManyKeys = "Слишком много ключей в таблице %s"_cp1251;
inline const char *const kKeyTooLong = "Слишком длинный ключ в таблице %s"_cp1251;
inline const char *const kNoPackedForm = "Поле %s не может храниться в таблице модели L"_cp1251;

// ---- Dictionary page store ------------------------------------------------
inline const char *const kPageOverflow = "Переполнение числа страниц в словаре!"_cp1251;
inline const char *const kPageOverflowCaption = "Аварийная ситуация!"_cp1251;

// ---- Dictionary services --------------------------------------------------
// Opening a dictionary that must hold words (plain box).
inline const char *const kNonEmptyDictionaryRequired = "Программе для работы требуется непустой словарь %s"_cp1251;
inline const char *const kNonEmptyDictionaryCaption = "Вдальнейшем возможна некорректная работа программы"_cp1251;
// Word operations: the text is the word (or "N " and its number).
inline const char *const kAddWordCaption = "Ошибка при добавлении слова"_cp1251;
inline const char *const kRemoveWordCaption = "Ошибка при удалении слова"_cp1251;
inline const char *const kWordNumber = "N %ld"_cp1251;
inline const char *const kRestoreWordCaption = "Ошибка при восстановлении слова"_cp1251;
inline const char *const kRestoreBlock = "Ошибка при восстановлении буфера слов"_cp1251;
inline const char *const kRestoreBlockCaption = "restBlock"_cp1251;
inline const char *const kValueRestoreBlockCaption = "CT_restBlock"_cp1251;
inline const char *const kWordValueExistsCaption = "Ошибка в функции N234"_cp1251;
inline const char *const kTextWithSuffixCaption = "Ошибка в функции N224"_cp1251;
// A dictionary that could not be written back at its close: the text is its
// base name; the old file is kept.
inline const char *const kSaveDictionaryCaption = "Ошибка при сохранении словаря"_cp1251;
// _SET_PRNT refuses a folder that does not fit the base folder field.
inline const char *const kBaseFolderTooLong = "Слишком длинный путь к папке базы: %s"_cp1251;
inline const char *const kSetPrntCaption = "SET_PRNT"_cp1251;

// Dictionary sets. Captions: the exports and the two part loads.
inline const char *const kStartSetCaption = "StartSLVCD"_cp1251;
inline const char *const kFreeSetCaption = "FreeSLVCD"_cp1251;
inline const char *const kSetRemoveCaption = "MinSLVCD"_cp1251;
inline const char *const kAdministratorLoadCaption = "Ошибка загрузки словаря администратора"_cp1251;
inline const char *const kUserLoadCaption = "Ошибка загрузки словаря пользователя"_cp1251;
// A damaged dictionary of a part (plain box): the set index.
inline const char *const kSetDictionaryReset = "Словарь %d обнуляется"_cp1251;
// A failed removal: the caption holds the page set number.
inline const char *const kSetRemoveFailedCaption = "Ошибка при удалении слова из словаря N %d"_cp1251;
// Refusals of a start, and parts that could not be written.
inline const char *const kSetCountBad = "Неверное число словарей набора: %d"_cp1251;
inline const char *const kSetAlreadyOpen = "Набор словарей уже открыт"_cp1251;
// An operation naming a dictionary outside the open set (caption: the
// sets' exports as one).
inline const char *const kSetIndexBad = "Неверный номер словаря набора: %d"_cp1251;
inline const char *const kSetIndexCaption = "SLVCD"_cp1251;
inline const char *const kSetNameBad = "Неверное имя набора словарей: %s"_cp1251;
inline const char *const kSetPartNotWritten = "Не удалось записать часть набора словарей %s"_cp1251;
inline const char *const kSetDamagedNotKept =
    "Не удалось сохранить копию поврежденного файла %s; часть набора словарей не записана"_cp1251;

// ---- Tables, pools and the loader -----------------------------------------
// Captions.
inline const char *const kGetZnpznCaption = "GetZNPZN"_cp1251;
inline const char *const kAddWCaption = "addW"_cp1251;
inline const char *const kAddRecordCaption = "AddRecord"_cp1251;
inline const char *const kInitPullCaption = "InitPull"_cp1251;
inline const char *const kReadPullCaption = "ReadPull"_cp1251;
inline const char *const kWritePullCaption = "WritePull"_cp1251;
inline const char *const kPlanPullCaption = "PlanPull"_cp1251;
inline const char *const kFreePullCaption = "FreePull"_cp1251;

// Field values and table dictionaries.
inline const char *const kFieldUnpackFailed = "Ошибка распаковки поля"_cp1251;
inline const char *const kReadOnlyDictionary = "Попытка записи в словарь только для чтения"_cp1251;
inline const char *const kNewFieldValue = "Новое значение в поле %s: %s"_cp1251;
// A caption with the number of the dictionary; the text is the word.
inline const char *const kAddWordFailedCaption = "Ошибка при пополнении словаря N %d"_cp1251;
inline const char *const kTableWordNumber = "N %ld"_cp1251;
inline const char *const kTableRestoreWordCaption = "Ошибка при восстановлении слова"_cp1251;

// Records and pools.
inline const char *const kPoolNotInitialised = "Попытка работать с неинициализированным пулом"_cp1251;
inline const char *const kTableRecordOverflow = "Переполнение числа записей в таблице"_cp1251;
inline const char *const kBadPoolNumber = "Задан неверный номер пула"_cp1251;
inline const char *const kPoolNotFree = "Пул не освобожден от данных"_cp1251;

// Refusals of inputs and failures that must not pass unnoticed.
inline const char *const kRecordCounterFull = "Переполнение счетчика записей таблицы %s"_cp1251;
inline const char *const kPoolFileDamaged = "Файл пула %s поврежден"_cp1251;
inline const char *const kPoolFileNotWritten = "Не удалось записать файл пула %s"_cp1251;
inline const char *const kPoolFileNotOpened = "Не удалось открыть файл пула %s"_cp1251;
inline const char *const kStatisticsNotWritten = "Не удалось записать файл статистики %s"_cp1251;

// ---- The staged loader -----------------------------------------------------
// Captions: the exports, and the steps that read parts back and add words.
inline const char *const kStartLoadCaption = "StartLoadZUL"_cp1251;
inline const char *const kEndLoadCaption = "EndLoadZUL"_cp1251;
inline const char *const kLoadCaption = "LoadZULFFile"_cp1251;
inline const char *const kValuePartCaption = "GetKodWS"_cp1251;
inline const char *const kTablePartCaption = "GetKDR"_cp1251;
inline const char *const kSaveTableCaption = "SaveKDR"_cp1251;
// Progress texts.
inline const char *const kProgressValues = "Закачка пула значений"_cp1251;
inline const char *const kProgressSaveValues = "Сохранение пула значений"_cp1251;
inline const char *const kProgressTables = "Шаг %d: закачка таблиц"_cp1251;
inline const char *const kProgressSaveTables = "Шаг %d: сохранение таблиц"_cp1251;
// A value or record that cannot be read back from a part file: its name.
inline const char *const kPartNotRestored = "Ошибка при восстановлении данных из %s"_cp1251;
// Refusals and failures of the load files.
inline const char *const kPoolFileNameBad = "Неверное имя файла пула: %s"_cp1251;
inline const char *const kLoadRunOpen = "Загрузка пула уже начата"_cp1251;
inline const char *const kLoadRunNotEnded = "Загрузка пула не завершена (нет вызова EndLoadZUL)"_cp1251;
inline const char *const kLoadFileNotCreated = "Не удалось создать файл %s"_cp1251;
inline const char *const kLoadFileNotWritten = "Не удалось записать файл %s"_cp1251;
inline const char *const kLoadFileNotRemoved = "Не удалось удалить или переименовать файл %s"_cp1251;
inline const char *const kLoadFileDamaged = "Файл загрузки %s поврежден"_cp1251;
inline const char *const kNothingToLoad = "Нет файлов загрузки пула (STEP.ALL, STEP.1)"_cp1251;
inline const char *const kLoadValueBad = "Неверное значение поля %s: %s"_cp1251;

// The loader's exports and the dictionary sets without an active engine.
inline const char *const kZulNotActive = "ZUL не активен"_cp1251;

// ---- Statement language ---------------------------------------------------
inline const char *const kStatementNotRecognised = "Не распознан запрос"_cp1251;
inline const char *const kParseErrorCaption = "Ошибка в операторе по смещению %d"_cp1251;
inline const char *const kFieldNotFound = "Поле %s не найдено"_cp1251;
inline const char *const kGetPoleCaption = "GetPole"_cp1251;
inline const char *const kIncompleteSort = "Не полная сортировка по индексу %s"_cp1251;
inline const char *const kFindIndexCaption = "FindINDX"_cp1251;
inline const char *const kNoUniqueStatements = "Уникальные запросы не предусмотрены"_cp1251;
inline const char *const kExecSqlCaption = "ZULexecSQL"_cp1251;
inline const char *const kRunFailed = "Ошибка при выполнении запроса: %s"_cp1251;
inline const char *const kFetchCaption = "ZULFetch"_cp1251;
inline const char *const kUpdateSmallModel = "UPDATE: small-модель"_cp1251;
inline const char *const kRunUpdateCaption = "RUNupdate"_cp1251;
inline const char *const kInsertCaption = "RUNinsert"_cp1251;
inline const char *const kNoLoadRun = "Нет открытого файла загрузки пула %d"_cp1251;
inline const char *const kTableWordNotAdded = "Ошибка при пополнении словаря таблицы %s"_cp1251;

}  // namespace zul::msg
