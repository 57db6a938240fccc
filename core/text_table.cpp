/*
 * Holds the game's texts as a constant array of rows, each with a key, an English text and a
 * Russian text. LocalizedString::FillTextTable copies the rows into its map, and Localize then
 * picks a column by langID: "loading" gives "Загрузка" for "ru" and "Loading" otherwise. The copy
 * uses try_emplace, so if a key stood here twice the earlier row would win. Lookups are exact,
 * including case and a "(Clone)" suffix.
 */
#include "core/text_table.hpp"

#include <array>

namespace dive {
namespace {

// The texts stand exactly as the writers gave them, odd spellings and trailing blanks included: scene labels
// and the dialogs are laid out around them.
constexpr std::array<TextTableRow, 34> kRows{{
    {"divesleft", "Dives left:", "Осталось погружений:"},
    {"nomoredives", "", "Не осталось погружений"},
    {"watchad", "Continue", "Продолжить"},
    {"taptostart", "Tap to start", "Нажмите для начала"},
    {"loading", "Loading", "Загрузка"},
    {"level_1", "Donator, France", "Донатор, Франция"},
    {"level_2", "Galapagos, Equador", "Галапагосы, Эквадор"},
    {"level_3", "Coral reef", "Коралловый риф"},
    {"level_4", "Port Royale", "Порт Роял"},
    {"enddive", "Do you want to finish this dive?", "Вы хотите завершить это погружение?"},
    {"enddiveyes", "Yes", "Да"},
    {"enddiveno", "No", "Нет"},
    {"choosequality", "Choose graphics quality", "Выберите качество графики"},
    {"qualitylow", "Low", "Низкое"},
    {"qualityhigh", "High", "Высокое"},
    {"tutorial", "Explore the underwater world and find the treasure chests. You have 3 minutes per dive.",
     "Исследующте локации и ищите сундуки с сокровищами. У вас 3 минут на погружение."},
    {"tutorialok", "Understood", "Понятно"},
    {"timeout", "Time out. Continue dive?", "Время вышло. Продолжить погружение?"},
    {"timeoutnoad", "Time out. ", "Время вышло."},
    {"timeoutok", "OK", "ОК"},  // Cyrillic letters
    {"timeoutno", "No", "Нет"},
    {"foundchest", "You found a treasure chest. Left:", "Вы нашли сундук сокровищ. Осталось найти:"},
    {"foundchestall", "Perfect! You found all the chests!", "Отлично! Вы нашли все сундуки"},
    {"foundchestok", "Perfect", "Отлично"},
    {"aderror", "Ad is still loading, please check your connection or try again later.",
     "Реклама загружается, проверьте соединение и попытайтесь позже."},
    {"aderrorok", "OK", "OK"},  // Latin letters in both languages
    {"rateapp", "Please rate the game with 5 stars! Thank you!",
     "Пожалуйста, оцените эту игру на 5 звезд! Спасибо!"},
    {"rateappok", "OK", "Хорошо"},
    {"rateappno", "Later", "Позже"},
    {"sailfish(Clone)", "Sailfish", "Рыба-парус"},
    {"loggerhead(Clone)", "Loggerhead sea turtle", "Логгерхед"},
    {"humpback_whale_model23", "Humpback whale", "Горбатый кит"},
    {"hammerhead(Clone)", "Hammerhead shark", "Акула-молот"},
    {"whale(Clone)", "Humpback whale", "Горбатый кит"},
}};

}  // namespace

// The span refers to static storage, so callers may keep it for the whole run. It covers the
// array's full declared size: raise that number with each added row, and lower it with each
// removed one, or the tail would hold rows with null pointers.
std::span<const TextTableRow> GameTextTable() {
    return kRows;
}

}  // namespace dive
