// The program's messages in Russian for the browser's page: each shape the
// program writes, and every message the shared set of inputs gives.
#include "batch/russian_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks the translation of the program's diagnostics into Russian in two ways. A table pairs an
// English line with the exact Russian expected, and the parameterised test puts each pair through
// batch::RussianMessage. The second test walks the .err files of the shared set and asks only that
// a line's result differ from its English text with the program's prefix cut off. The table thus
// pins the wording, while the walk notices a message without a translation. The walk rests on a
// fallback that the table's last row fixes: an unknown message comes back in English without its
// prefix.
struct MessageCase {
  // The whole line as the program writes it, with the "tessavo-batch: " prefix. A row that left
  // the prefix out would not test the form that the .err files hold.
  const char* english;
  // The complete expected result, not a piece of it, so spacing and punctuation count. The prefix
  // is gone, and advice that names a command-line option is reworded as a choice to make: "name it
  // with --encoding cp1251" becomes "выберите эту кодировку". Some numbers change their grouping
  // as well, 1,048,575 turning into 1 048 575 and 32767 into 32 767.
  const char* russian;
};

// An empty fixture, since a translation needs no set-up and no case depends on another. The
// instantiation gives these cases the suite name Shapes/Russian, which keeps them apart from the
// plain suite Russian that the TEST further down forms. The cases are numbered by their place in
// the list, so a row put in the middle renumbers those after it.
class Russian : public testing::TestWithParam<MessageCase> {};

// One pair, one comparison. For example, "tessavo-batch: a: b.csv:4: 1 field where the header has
// 2" must give "a: b.csv:4: полей 1, а в заголовке 2": the file's name keeps its own ": ", and the
// two counts move to their places in the Russian sentence.
TEST_P(Russian, SaysItInRussian) { EXPECT_EQ(batch::RussianMessage(GetParam().english), GetParam().russian); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shapes, Russian, testing::Values(
    MessageCase{"tessavo-batch: ring.csv:7: the link fails: column trunk_count: \"n/a\" is no number with the decimal mark ','",
                "ring.csv:7: линия не рассчитана: столбец trunk_count: \"n/a\" не число с десятичным знаком «,»"},
    MessageCase{"tessavo-batch: a.csv:2: the link fails: fusion_count times fusion_loss: Floating point overflow",
                "a.csv:2: линия не рассчитана: fusion_count, умноженное на fusion_loss: переполнение"},
    MessageCase{"tessavo-batch: a.csv:3: the link fails: column trunk_loss: missing, and its start text \"0,25\" is no number with the decimal mark '.'",
                "a.csv:3: линия не рассчитана: столбец trunk_loss: его нет, а его начальный текст \"0,25\" не число с десятичным знаком «.»"},
    MessageCase{"tessavo-batch: a.csv:2: the link fails: column trunk_count: \"1\u00a0000\" is no number with the decimal mark ','; it holds U+00A0, a spreadsheet's thousands separator: save the stored values, not the shown ones",
                "a.csv:2: линия не рассчитана: столбец trunk_count: \"1\u00a0000\" не число с десятичным знаком «,»; в нём U+00A0, разделитель тысяч электронной таблицы: сохраните хранимые значения, а не показанные"},
    MessageCase{"tessavo-batch: a.csv:3: the link fails: column trunk_loss: \"0.25\" is no number with the decimal mark ','; it is one with the decimal mark '.': name it with --decimal-mark .",
                "a.csv:3: линия не рассчитана: столбец trunk_loss: \"0.25\" не число с десятичным знаком «,»; это число с десятичным знаком «.»: выберите этот десятичный знак"},
    MessageCase{"tessavo-batch: a.csv:2: column span: bytes that are not valid UTF-8; the first bytes look like cp1251: name it with --encoding cp1251",
                "a.csv:2: столбец span: байты, недопустимые в кодировке UTF-8; первые байты похожи на cp1251: выберите эту кодировку"},
    MessageCase{"tessavo-batch: a.csv:4: 1 field where the header has 2", "a.csv:4: полей 1, а в заголовке 2"},
    MessageCase{"tessavo-batch: a.csv:3: column note: U+65E5 (\u65E5) cannot be written in cp1251",
                "a.csv:3: столбец note: U+65E5 (\u65E5) нельзя записать в кодировке cp1251"},
    MessageCase{"tessavo-batch: a.csv:1: column \u65E5 (column 2): U+65E5 (\u65E5) cannot be written in KOI8-R",
                "a.csv:1: столбец \u65E5 (столбец 2): U+65E5 (\u65E5) нельзя записать в кодировке KOI8-R"},
    MessageCase{"tessavo-batch: the output encoding latin1, the input's, cannot hold the program's own texts: U+0421 (С) of the verdicts; choose another with --output-encoding (UTF-8 holds every character)",
                "в кодировке результатов latin1 (кодировке файла) нет символа собственных текстов программы: U+0421 (С) из выводов о работоспособности; выберите другую кодировку результатов (в UTF-8 есть любой символ)"},
    MessageCase{"tessavo-batch: a.csv:5: text after a closing quote", "a.csv:5: текст после закрывающей кавычки"},
    MessageCase{"tessavo-batch: a.csv:1: warning: no column for margin (3); every link takes these start texts of the window",
                "a.csv:1: предупреждение: нет столбцов margin (3); для каждой линии взяты эти начальные тексты окна"},
    MessageCase{"tessavo-batch: a.csv: 4 more malformed or failing rows not named",
                "a.csv: ещё строк с ошибками, не названных здесь: 4"},
    MessageCase{"tessavo-batch: a.csv:1: column tx_power appears twice (columns 1 and 3)",
                "a.csv:1: столбец tx_power встречается дважды (столбцы 1 и 3)"},
    MessageCase{"tessavo-batch: a.csv:1: column my_tx_power (column 2) holds the name of the missing input column tx_power; name it tx_power alone, or rename it",
                "a.csv:1: столбец my_tx_power (столбец 2) содержит имя отсутствующего входного столбца tx_power; назовите его просто tx_power или переименуйте"},
    MessageCase{"tessavo-batch: a.csv:1: the header holds NUL bytes, which are no text; the first bytes look like UTF-16LE: name it with --encoding UTF-16LE",
                "a.csv:1: в заголовке нулевые байты, это не текст; первые байты похожи на UTF-16LE: выберите эту кодировку"},
    MessageCase{"tessavo-batch: a.csv:1: text after a closing quote; reading stops here, and no row after it is computed",
                "a.csv:1: текст после закрывающей кавычки; чтение остановлено, строки после этой не рассчитаны"},
    // A workbook's faults, with the file, the sheet and the cell kept.
    MessageCase{"tessavo-batch: links.xlsx: the workbook is cut short or is no zip archive: no end record of its directory",
                "links.xlsx: книга обрезана или это не архив zip: в нём нет записи о конце каталога"},
    MessageCase{"tessavo-batch: links.xlsx: the workbook is cut short or is no zip archive: the part xl/worksheets/sheet1.xml runs past the end of the file",
                "links.xlsx: книга обрезана или это не архив zip: часть xl/worksheets/sheet1.xml выходит за конец файла"},
    MessageCase{"tessavo-batch: links.xlsx: the workbook's part xl/styles.xml is still deflated, and this build has no "
                "inflater; run tessavo-batch on it, or save the sheet as CSV (UTF-8) and give that",
                "links.xlsx: часть книги xl/styles.xml осталась сжатой, а распаковать её здесь нечем; обработайте книгу "
                "программой tessavo-batch или сохраните лист как CSV (UTF-8) и выберите его"},
    MessageCase{"tessavo-batch: links.xlsx: the workbook's part xl/worksheets/sheet1.xml fails its CRC check: it is damaged",
                "links.xlsx: часть книги xl/worksheets/sheet1.xml не проходит проверку CRC: она повреждена"},
    MessageCase{"tessavo-batch: links.xlsx: the workbook's part xl/sheet 1.xml would inflate past the 2000 bytes its directory declares",
                "links.xlsx: часть книги xl/sheet 1.xml распаковалась бы больше чем в 2000 байт, объявленных в каталоге"},
    MessageCase{"tessavo-batch: links.xlsx: the workbook's part a.xml would inflate to 1025 MiB, more than the 1024 MiB a part may",
                "links.xlsx: часть книги a.xml распаковалась бы в 1025 МиБ, больше 1024 МиБ, допустимых для части"},
    MessageCase{"tessavo-batch: links.xlsx: the workbook's part content.xml is XML in ISO-8859-1; only UTF-8 is read",
                "links.xlsx: часть книги content.xml — XML в кодировке ISO-8859-1; читается только UTF-8"},
    MessageCase{"tessavo-batch: links.ods: the workbook's part content.xml holds the entity &copy; which XML does not define; a workbook's XML defines no entity, and none is expanded",
                "links.ods: часть книги content.xml содержит сущность &copy;, которую XML не определяет; XML книги не определяет сущностей, и ни одна не раскрывается"},
    MessageCase{"tessavo-batch: the workbook has no sheet Итоги; its sheets are Линии, 'Links 2026'",
                "в книге нет листа Итоги; её листы: Линии, 'Links 2026'"},
    MessageCase{"tessavo-batch: links.xlsx: Линии!7: cell C7 (column trunk_count) holds the spreadsheet error #DIV/0!",
                "links.xlsx: Линии!7: в ячейке C7 (столбец trunk_count) ошибка электронной таблицы #DIV/0!"},
    MessageCase{"tessavo-batch: links.xlsx: Линии!6: cell G6 holds a value right of the header's last column, E",
                "links.xlsx: Линии!6: в ячейке G6 значение правее последнего столбца заголовка, E"},
    MessageCase{"tessavo-batch: links.xlsx: Линии!C7: the link fails: column trunk_count: \"abc\" is no number with the decimal mark ','",
                "links.xlsx: Линии!C7: линия не рассчитана: столбец trunk_count: \"abc\" не число с десятичным знаком «,»"},
    // A sheet's name that holds ": " is kept whole too.
    MessageCase{"tessavo-batch: links.xlsx: 'Links: 2026'!1: warning: no column for margin (3); every link takes these start texts of the window",
                "links.xlsx: 'Links: 2026'!1: предупреждение: нет столбцов margin (3); для каждой линии взяты эти начальные тексты окна"},
    MessageCase{"tessavo-batch: links.xlsx: the workbook would inflate past 1024 MiB in all, more than the page holds; run tessavo-batch on it, or save the sheet as CSV (UTF-8) and give that",
                "links.xlsx: книга распаковалась бы больше чем в 1024 МиБ, больше, чем вмещает страница; рассчитайте её программой tessavo-batch или сохраните лист как CSV (UTF-8) и выберите его"},
    // A file whose name holds ": " keeps it whole.
    MessageCase{"tessavo-batch: a: b.csv:4: 1 field where the header has 2", "a: b.csv:4: полей 1, а в заголовке 2"},
    // A shape not known here stays as it is.
    MessageCase{"tessavo-batch: cannot read a: b.csv: I/O error", "не удалось прочитать a: b.csv: ошибка ввода-вывода"},
    MessageCase{"tessavo-batch: warning: 3 cells of the workbook were cut to the 32767 characters a spreadsheet's cell holds; CSV keeps them whole",
                "предупреждение: ячеек книги, обрезанных до 32 767 символов (столько вмещает ячейка электронной таблицы): 3; в CSV они целы"},
    MessageCase{"tessavo-batch: warning: the workbook beside the results is left out: the input has more than the 1,048,575 rows a sheet holds below its header; the other results hold every row",
                "предупреждение: книга (.xlsx) не записана: в файле больше строк, чем помещается на листе под заголовком (1 048 575); в остальных результатах все строки"},
    MessageCase{"tessavo-batch: something new", "something new"}));
// clang-format on

// Every message the shared set's inputs give (their expected standard
// error, checked in) has its Russian: a message the program gains without
// one here shows up in this test.
TEST(Russian, EveryMessageOfTheSharedSet) {
  // BATCH_SHARED_DIR is a macro that the build has to define for this test. If the folder does not
  // exist, the directory iterator below throws, and the test fails instead of passing over
  // nothing.
  const std::filesystem::path expected = std::filesystem::path(BATCH_SHARED_DIR) / "expected";
  // Counts lines over all the files together, not per file: one .err file may well be empty, but
  // the whole set may not.
  int lines = 0;
  // The iterator stays in this one folder and does not go down into subfolders. Its order is
  // unspecified, so nothing in the loop may depend on which file comes first.
  for (const auto& entry : std::filesystem::directory_iterator(expected)) {
    // The extension is the part from the last dot on, so a name such as "a.csv.err" is taken and
    // "a.csv" is passed over. The comparison is exact: ".ERR" would not match.
    if (entry.path().extension() != ".err") continue;
    std::ifstream in(entry.path());
    // getline drops the line's end, so the translation sees the bare message, and a last line
    // without a newline is still read.
    for (std::string line; std::getline(in, line);) {
      ++lines;
      // The line goes in with its prefix, just as the table's English texts do.
      const std::string russian = batch::RussianMessage(line);
      // Cuts by length alone: the first 15 characters go, whatever they are. Each line must
      // therefore start with the prefix. A blank line, or another shorter than 15 characters,
      // makes substr throw, and the test fails there.
      const std::string bare = line.substr(std::string("tessavo-batch: ").size());
      // An untranslated "tessavo-batch: something new" gives "something new" on both sides and is
      // reported with its file and text. As an EXPECT it lets the loop go on, so one run lists
      // every line that still lacks its Russian.
      EXPECT_NE(russian, bare) << entry.path().filename() << ": " << line;
    }
  }
  // Without this a renamed extension or an emptied folder would let the test pass having compared
  // nothing.
  EXPECT_GT(lines, 0) << "no messages found under " << expected;
}

}  // namespace
