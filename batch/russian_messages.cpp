/*
 * Turns the batch program's English messages into Russian by comparing each with a list of
 * patterns and setting the variable pieces into the Russian twin. RussianMessage cuts a line after
 * its file name and hands the rest to Message, which takes compound forms apart first, then tries
 * the tables, the workbook's faults and lastly the row problems of RussianRowProblem. Match and
 * Fill work under all of these: one cuts the pieces out of the English, the other puts them into
 * the Russian in the same order. The tables are constant, so calls share no changing state. A
 * message reworded where it is raised must be reworded here too, or it stays English.
 */
#include "batch/russian_messages.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "batch/html_report.h"

namespace batch {
namespace {

// Taken off the front of a line by RussianMessage and not put back, so the Russian text carries no
// program name. The colon and the space belong to it.
constexpr std::string_view kProgram = "tessavo-batch: ";

// Matches `text` against `shape`, whose "{}" stand for texts of any length
// (the first place the literal after it is found ends each); the texts in
// order, or nothing when the shape does not fit.
std::optional<std::vector<std::string_view>> Match(std::string_view text, std::string_view shape) {
  // Views into the text, not copies: they stay good only as long as the caller's string does. The
  // shape may be a temporary, as in WorkbookMessage, since no part points into it.
  std::vector<std::string_view> parts;
  // Each round checks one literal and takes one hole. With "column 3: U+65E5 cannot be written in
  // cp1251" and the shape "column {}: {} cannot be written in {}", the first round passes "column
  // " and takes "3" up to ": ", the second passes ": " and takes "U+65E5", the third takes the
  // rest, "cp1251". The fourth finds both the shape and the text used up and returns the three
  // parts.
  for (;;) {
    const std::size_t hole = shape.find("{}");
    const std::string_view literal = shape.substr(0, hole);
    // A text shorter than the literal compares unequal here, as substr gives what there is rather
    // than failing.
    if (text.substr(0, literal.size()) != literal) return std::nullopt;
    text.remove_prefix(literal.size());
    if (hole == std::string_view::npos) {
      // Left-over text means the message says more than the shape does: a shape must cover the
      // whole text, not just its start.
      if (!text.empty()) return std::nullopt;
      return parts;
    }
    shape.remove_prefix(hole + 2);
    const std::string_view next = shape.substr(0, shape.find("{}"));
    // Also true for two holes side by side, where the first would take everything and the second
    // nothing; keep a literal between holes.
    if (next.empty()) {  // the last hole takes the rest
      parts.push_back(text);
      text = {};
      continue;
    }
    // The earliest place is final, and no later one is tried. A column named "a: b" in "column {}:
    // {} cannot be written in {}" gives the parts "a" and "b: U+65E5"; the Russian has the same ":
    // " between its holes, so the name comes out whole all the same.
    const std::size_t end = text.find(next);
    if (end == std::string_view::npos) return std::nullopt;
    parts.push_back(text.substr(0, end));
    // Only the hole's text is removed. The literal stays for the comparison at the top of the next
    // round.
    text.remove_prefix(end);
  }
}

// Fills the "{}" of `russian` with `parts` in order.
std::string Fill(std::string_view russian, const std::vector<std::string_view>& parts) {
  // Parts are copied here and never searched again, so a column whose name is itself "{}" does not
  // shift the parts after it.
  std::string out;
  std::size_t next = 0;
  for (;;) {
    const std::size_t hole = russian.find("{}");
    out.append(russian.substr(0, hole));
    if (hole == std::string_view::npos) return out;
    // Parts go in strictly by order, so the Russian must use them in the English order. It may
    // drop the last ones: the hint "name it with --encoding {}" has a second hole that the Russian
    // leaves out. A hole with no part left comes out empty.
    if (next < parts.size()) out.append(parts[next++]);
    russian.remove_prefix(hole + 2);
  }
}

// One message in both languages, with "{}" for the same variable pieces. The English must equal
// the raised message character for character, quotes and punctuation included. Views are enough
// because the tables below build their shapes from string literals, which last for the whole run.
struct Shape {
  std::string_view english;
  std::string_view russian;
};

// The causes of a failing link (failure_cause.cpp), and the steps named.
constexpr std::array kCauses = {
    Shape{"column {}: missing, and its start text \"{}\" is no number with the decimal mark '{}'",
          "столбец {}: его нет, а его начальный текст \"{}\" не число с десятичным знаком «{}»"},
    Shape{"column {}: \"{}\" is no number with the decimal mark '{}'; it holds {}, a spreadsheet's thousands "
          "separator: save the stored values, not the shown ones",
          "столбец {}: \"{}\" не число с десятичным знаком «{}»; в нём {}, разделитель тысяч электронной таблицы: "
          "сохраните хранимые значения, а не показанные"},
    Shape{"column {}: \"{}\" is no number with the decimal mark '{}'; it is one with the decimal mark '{}': name it "
          "with --decimal-mark {}",
          "столбец {}: \"{}\" не число с десятичным знаком «{}»; это число с десятичным знаком «{}»: выберите этот "
          "десятичный знак"},
    Shape{"column {}: \"{}\" is no number with the decimal mark '{}'",
          "столбец {}: \"{}\" не число с десятичным знаком «{}»"},
    Shape{"{} times {}: {}", "{}, умноженное на {}: {}"},
    Shape{"the total loss, held as a double: {}", "суммарные потери (в двойной точности): {}"},
    Shape{"tx_power minus rx_sensitivity: {}", "tx_power минус rx_sensitivity: {}"},
    Shape{"the power budget minus margin: {}", "бюджет мощности минус запас: {}"},
    Shape{"the balance: {}", "итог: {}"},
    Shape{"the calculation failed", "расчёт не удался"},
};

// Looked up by Cause for the pieces of a cause, never for a whole message. Without holes, each
// fits only its exact text.
constexpr std::array kMathErrors = {
    Shape{"Floating point overflow", "переполнение"},
    Shape{"Floating point division by zero", "деление на ноль"},
    Shape{"Invalid floating point operation", "недопустимая операция"},
};

// Whole messages after "FILE:LINE: " or "FILE: ".
constexpr std::array kMessages = {
    Shape{"warning: no column for {}; every link takes these start texts of the window",
          "предупреждение: нет столбцов {}; для каждой линии взяты эти начальные тексты окна"},
    Shape{"warning: column {} is passed through as your own; did you mean the input column {}?",
          "предупреждение: столбец {} передан как ваш собственный; может быть, имелся в виду входной столбец {}?"},
    Shape{"warning: column {} is passed through as your own; did you mean the result column {}, which the program "
          "writes itself?",
          "предупреждение: столбец {} передан как ваш собственный; может быть, имелся в виду столбец результата {}, "
          "который программа пишет сама?"},
    Shape{"warning: column {} is missing, and its start text {} is no number with the decimal mark '{}'; every link "
          "will fail",
          "предупреждение: столбца {} нет, а его начальный текст {} не число с десятичным знаком «{}»; ни одна линия "
          "не будет рассчитана"},
    Shape{"{} more malformed or failing rows not named", "ещё строк с ошибками, не названных здесь: {}"},
    // A workbook's cells, and the page's workbook beside the other results.
    Shape{
        "warning: {} cells of the workbook were cut to the 32767 characters a spreadsheet's cell holds; CSV keeps "
        "them whole",
        "предупреждение: ячеек книги, обрезанных до 32 767 символов (столько вмещает ячейка электронной таблицы): {}; "
        "в CSV они целы"},
    Shape{"warning: the workbook beside the results is left out: the input has more than the 1,048,575 rows a sheet "
          "holds below its header; the other results hold every row",
          "предупреждение: книга (.xlsx) не записана: в файле больше строк, чем помещается на листе под заголовком "
          "(1 048 575); в остальных результатах все строки"},
    Shape{"warning: the workbook beside the results is left out: its sheet would hold more than the 4 GiB its zip "
          "file (without ZIP64) holds; the other results hold every row",
          "предупреждение: книга (.xlsx) не записана: её лист занял бы больше 4 ГиБ, больше, чем вмещает её файл zip "
          "(без ZIP64); в остальных результатах все строки"},
    Shape{"the input has no header row", "в файле нет строки заголовка"},
    // In the page: the file changed or went away on the disk after it was chosen.
    Shape{"cannot read {}: I/O error", "не удалось прочитать {}: ошибка ввода-вывода"},
    Shape{"column {} appears twice (columns {} and {})", "столбец {} встречается дважды (столбцы {} и {})"},
    Shape{"column {} (column {}) has the name of a result column; rename it",
          "столбец {} (столбец {}) назван как столбец результата; переименуйте его"},
    Shape{"the header names no input column ({})", "в заголовке нет ни одного входного столбца ({})"},
    Shape{"column {} (column {}) holds the name of the missing input column {}; name it {} alone, or rename it",
          "столбец {} (столбец {}) содержит имя отсутствующего входного столбца {}; назовите его просто {} или "
          "переименуйте"},
    Shape{"the header has {} columns, more than {}", "в заголовке {} столбцов, больше чем {}"},
    // A character the results' encoding lacks, in a header name or a row.
    Shape{"column {} (column {}): {} cannot be written in {}",
          "столбец {} (столбец {}): {} нельзя записать в кодировке {}"},
    Shape{"column {}: {} cannot be written in {}", "столбец {}: {} нельзя записать в кодировке {}"},
    Shape{"the output encoding {} has no byte order mark; leave out --output-bom",
          "в кодировке {} нет метки порядка байтов; метку не добавить"},
    Shape{"results cannot be written in {}; choose another with --output-encoding",
          "результаты нельзя записать в кодировке {}; выберите другую кодировку результатов"},
    // With a hint after them, each half goes by its own shape (Message).
    Shape{"the header holds bytes that are not valid {}", "в заголовке байты, недопустимые в кодировке {}"},
    Shape{"the header holds NUL bytes, which are no text", "в заголовке нулевые байты, это не текст"},
    Shape{"a field longer than 16 MiB, the most one field may hold; reading stops here, and no row after it is "
          "computed",
          "поле длиннее 16 МиБ, больше, чем может быть в одном поле; чтение остановлено, строки после этой не "
          "рассчитаны"},
    Shape{"a quoted field that starts in the record on line {} reaches 16 MiB without its closing quote; reading "
          "stops here, and no row after it is computed",
          "поле в кавычках, начатое в строке {}, достигло 16 МиБ без закрывающей кавычки; чтение остановлено, строки "
          "после этой не рассчитаны"},
};

// A workbook the program cannot read (zip_reader.cpp, xml_reader.cpp,
// workbook_reader.cpp), whole messages after "FILE: ".
constexpr std::array kWorkbookMessages = {
    Shape{"the workbook is a ZIP64 archive, which is not read; a workbook of links needs no ZIP64",
          "книга — архив ZIP64, такие не читаются; книге линий ZIP64 не нужен"},
    Shape{"the workbook is a zip archive split over several files, which is not read",
          "книга — архив zip, разбитый на несколько файлов, такие не читаются"},
    Shape{"the workbook lacks its part {}", "в книге нет её части {}"},
    Shape{"the workbook has no sheet {}; its sheets are {}", "в книге нет листа {}; её листы: {}"},
    Shape{"the workbook holds no sheet", "в книге нет ни одного листа"},
    Shape{"the workbook names no part for its sheet {}", "в книге не названа часть с её листом {}"},
    Shape{"a repeat count in the workbook is no number: {}", "число повторов в книге — не число: {}"},
    Shape{"the sheet's rows and columns, repeated as it says, stand for more than {} cells, more than any sheet of "
          "links",
          "строки и столбцы листа с их повторами дают больше {} ячеек, больше, чем в любом листе линий"},
    Shape{"the cell {} of {} names shared string {}, which the workbook lacks",
          "ячейка {} части {} ссылается на общую строку {}, которой в книге нет"},
    Shape{"the sheet holds a cell beyond column {}", "на листе есть ячейка правее столбца {}"},
    Shape{"the sheet holds a row beyond row {}", "на листе есть строка ниже строки {}"},
    Shape{"the file is an OpenDocument of type {}, not a spreadsheet",
          "файл — документ OpenDocument типа {}, а не электронная таблица"},
    Shape{"the file is a zip archive, but no workbook: it holds neither an .xlsx nor an .ods spreadsheet",
          "файл — архив zip, но не книга: в нём нет электронной таблицы ни .xlsx, ни .ods"},
    Shape{"the workbook is larger than 1 GiB, more than a workbook of links",
          "книга больше 1 ГиБ, больше, чем бывает книга линий"},
    // The page, which holds a workbook inflated whole.
    Shape{"the workbook would inflate past {} MiB in all, more than the page holds; run tessavo-batch on it, or save "
          "the sheet as CSV (UTF-8) and give that",
          "книга распаковалась бы больше чем в {} МиБ, больше, чем вмещает страница; рассчитайте её программой "
          "tessavo-batch или сохраните лист как CSV (UTF-8) и выберите его"},
    Shape{"the workbook's part {} is still deflated, and this build has no inflater; run tessavo-batch on it, or "
          "save the sheet as CSV (UTF-8) and give that",
          "часть книги {} осталась сжатой, а распаковать её здесь нечем; обработайте книгу программой "
          "tessavo-batch или сохраните лист как CSV (UTF-8) и выберите его"},
    Shape{"--encoding {} names the encoding of a CSV file, but {} is a workbook, whose text is Unicode",
          "выбрана кодировка {} файла CSV, а {} — книга, её текст в Юникоде"},
    Shape{"--sheet names a sheet of a workbook, but {} is CSV text", "лист выбирают в книге, а {} — текст CSV"},
    // A row of the sheet (batch_run.cpp), after "FILE: SHEET!ROW: ".
    Shape{"cell {} (column {}) holds the spreadsheet error {}",
          "в ячейке {} (столбец {}) ошибка электронной таблицы {}"},
    Shape{"cell {} holds a value right of the header's last column, {}",
          "в ячейке {} значение правее последнего столбца заголовка, {}"},
};

// Why a workbook is taken for cut short, after "the workbook is cut short
// or is no zip archive: ".
constexpr std::array kCutShortReasons = {
    Shape{"it ends before its directory's end record", "он кончается раньше записи о конце каталога"},
    Shape{"no end record of its directory", "в нём нет записи о конце каталога"},
    Shape{"its directory lies past its end", "его каталог лежит за его концом"},
    Shape{"its directory is incomplete", "его каталог неполон"},
    Shape{"the part {} is not where its directory says", "части {} нет там, где указывает каталог"},
    Shape{"the part {} runs past the end of the file", "часть {} выходит за конец файла"},
};

// What is wrong with one part, after "the workbook's part NAME ".
constexpr std::array kPartFaults = {
    Shape{"is stored as ZIP64, which is not read", "записана как ZIP64, такие не читаются"},
    Shape{"is encrypted", "зашифрована"},
    Shape{"is compressed by method {}; only stored and deflated parts are read",
          "сжата методом {}; читаются только несжатые части и сжатые методом deflate"},
    Shape{"is stored, but its two sizes differ", "не сжата, но два её размера различаются"},
    Shape{"would inflate to {} MiB, more than the {} MiB a part may",
          "распаковалась бы в {} МиБ, больше {} МиБ, допустимых для части"},
    Shape{"would inflate past {} MiB, more than a part may",
          "распаковалась бы больше чем в {} МиБ, больше, чем допустимо для части"},
    Shape{"would inflate past the {} bytes its directory declares",
          "распаковалась бы больше чем в {} байт, объявленных в каталоге"},
    Shape{"would inflate the workbook past {} MiB in all, more than a workbook may",
          "распаковала бы книгу больше чем в {} МиБ в сумме, больше, чем допустимо для книги"},
    Shape{"inflates to {} bytes where its directory declares {}",
          "распаковывается в {} байт, а в каталоге объявлено {}"},
    Shape{"fails its CRC check: it is damaged", "не проходит проверку CRC: она повреждена"},
    Shape{"is damaged: its data is no deflate stream", "повреждена: её данные — не поток deflate"},
    Shape{"is cut short: its deflate stream stops midway", "обрезана: её поток deflate обрывается на середине"},
    Shape{"holds a tag or text longer than 16 MiB, which no workbook writes",
          "содержит тег или текст длиннее 16 МиБ, таких не пишет ни одна таблица"},
    Shape{"is XML in UTF-16, which no workbook writes; only UTF-8 is read",
          "— XML в UTF-16, такого не пишет ни одна таблица; читается только UTF-8"},
    Shape{"is XML in {}; only UTF-8 is read", "— XML в кодировке {}; читается только UTF-8"},
    Shape{"is cut short: an element is still open at its end", "обрезана: в её конце элемент ещё не закрыт"},
    Shape{"is cut short inside a tag", "обрезана внутри тега"},
    Shape{"is cut short inside an end tag", "обрезана внутри закрывающего тега"},
    Shape{"is cut short inside a CDATA section", "обрезана внутри раздела CDATA"},
    Shape{"is cut short inside a comment", "обрезана внутри комментария"},
    Shape{"is cut short inside a processing instruction", "обрезана внутри инструкции обработки"},
    Shape{"holds no XML element", "не содержит ни одного элемента XML"},
    Shape{"holds text outside its root element", "содержит текст вне корневого элемента"},
    Shape{"holds a CDATA section outside its root element", "содержит раздел CDATA вне корневого элемента"},
    Shape{"holds a document type declaration (DTD), which no workbook needs; it is refused, so that no entity is "
          "defined or fetched",
          "содержит объявление типа документа (DTD), оно не нужно ни одной книге; оно отвергнуто, чтобы ни одна "
          "сущность не была определена или загружена"},
    Shape{"holds a markup declaration, which no workbook needs",
          "содержит объявление разметки, оно не нужно ни одной книге"},
    Shape{"holds an XML declaration after its start", "содержит объявление XML не в начале"},
    Shape{"holds a malformed XML declaration", "содержит неправильное объявление XML"},
    Shape{"holds a second root element", "содержит второй корневой элемент"},
    Shape{"nests its elements deeper than {}", "вкладывает элементы глубже {} уровней"},
    Shape{"holds a tag without a name", "содержит тег без имени"},
    Shape{"holds a malformed attribute in <{}>", "содержит неправильный атрибут в <{}>"},
    Shape{"holds an attribute without quotes in <{}>", "содержит атрибут без кавычек в <{}>"},
    Shape{"holds an attribute never closed in <{}>", "содержит незакрытый атрибут в <{}>"},
    Shape{"closes the element </{}> that is not open", "закрывает элемент </{}>, который не открыт"},
    Shape{"uses the namespace prefix {}, which is bound to no namespace",
          "использует префикс {}, не связанный ни с одним пространством имён"},
    Shape{"holds '<' inside an attribute value", "содержит «<» внутри значения атрибута"},
    Shape{"holds a '&' that begins no reference", "содержит «&», с которого не начинается ссылка"},
    Shape{"holds the character reference &{}; to no XML character",
          "содержит ссылку на символ &{};, которая не указывает на символ XML"},
    Shape{"holds the entity &{}; which XML does not define; a workbook's XML defines no entity, and none is expanded",
          "содержит сущность &{};, которую XML не определяет; XML книги не определяет сущностей, и ни одна не "
          "раскрывается"},
    Shape{"holds a row numbered {} after row {}", "содержит строку с номером {} после строки {}"},
    Shape{"holds a row beyond row {}", "содержит строку ниже строки {}"},
    Shape{"holds the cell {} in row {}", "содержит ячейку {} в строке {}"},
    Shape{"holds a cell beyond column {}", "содержит ячейку правее столбца {}"},
};

// The hints after a header that is no text.
constexpr std::array kHints = {
    Shape{"the file begins with the byte order mark of {}: name it with --encoding {}",
          "файл начинается с метки порядка байтов {}: выберите эту кодировку"},
    Shape{"the first bytes look like {}: name it with --encoding {}",
          "первые байты похожи на {}: выберите эту кодировку"},
    Shape{"name the file's encoding with --encoding (cp1251 for a CSV file of a Russian spreadsheet)",
          "выберите кодировку файла (Windows-1251 для файла CSV из русской электронной таблицы)"},
};

// What of the program's own texts an encoding of the results lacks.
constexpr std::array kOwnTexts = {
    Shape{"the result columns' names", "имён столбцов результата"},
    Shape{"the verdicts", "выводов о работоспособности"},
    Shape{"the warning", "предупреждения"},
    Shape{"the error text", "текста ошибки"},
    Shape{"the messages of malformed rows", "сообщений о непрочитанных строках"},
    Shape{"the line ends", "концов строк"},
    Shape{"the delimiter", "разделителя"},
};

// The parameter is auto because the tables are std::arrays of different lengths, and so of
// different types.
std::optional<std::string> ByShapes(std::string_view text, const auto& shapes) {
  // The first fit wins, so a narrow shape must stand above a wider one. "column x (column 3):
  // U+65E5 cannot be written in cp1251" also fits "column {}: {} cannot be written in {}", with "x
  // (column 3)" as the name; with the wider shape first, the English "column 3" would stay in the
  // Russian.
  for (const Shape& shape : shapes) {
    if (const auto parts = Match(text, shape.english)) return Fill(shape.russian, *parts);
  }
  return std::nullopt;
}

// A workbook's fault in Russian, or nothing when it is of no shape here.
std::optional<std::string> WorkbookMessage(std::string_view text) {
  // The reason after the colon has a table of its own, apart from the frame around it. With an
  // unknown reason the text goes on, fits nothing below and ends as nothing, rather than coming
  // out half Russian.
  if (const auto parts = Match(text, "the workbook is cut short or is no zip archive: {}")) {
    if (const auto reason = ByShapes((*parts)[0], kCutShortReasons))
      return "книга обрезана или это не архив zip: " + *reason;
  }
  constexpr std::string_view kPart = "the workbook's part ";
  // Spares a text that is about no part the joined strings of the loop.
  if (text.starts_with(kPart)) {
    // Order matters here too: "is XML in {}; only UTF-8 is read" would also take the UTF-16 fault,
    // with "UTF-16, which no workbook writes" as the encoding, so the UTF-16 shape stands before
    // it.
    for (const Shape& fault : kPartFaults) {
      // The fault's own words end the part's name, so a name with spaces stays whole. "the
      // workbook's part xl/a b.xml is encrypted" meets the joined shape "the workbook's part {} is
      // encrypted", its one piece is "xl/a b.xml", and the result is "часть книги xl/a b.xml
      // зашифрована". The name is always the first piece and the fault's own holes follow it,
      // which is why the Russian gets a "{} " in front.
      if (const auto parts = Match(text, std::string(kPart) + "{} " + std::string(fault.english)))
        return "часть книги " + Fill(std::string("{} ") + std::string(fault.russian), *parts);
    }
  }
  // A part's message that no fault fitted comes here as well: "the workbook's part {} is still
  // deflated, ..." is a whole shape of this table.
  return ByShapes(text, kWorkbookMessages);
}

// Translates the reason of a failing link, the text after "the link fails: ". Unlike the functions
// around it that may give nothing, it always returns a text.
std::string Cause(std::string_view cause) {
  // The column shapes stand before "{} times {}: {}" for a reason: the cause of a bad number in a
  // column named "a times b" fits that shape as well, cut into "column a", "b" and the rest.
  for (const Shape& shape : kCauses) {
    auto parts = Match(cause, shape.english);
    if (!parts) continue;
    // A step's error is the core's English: one of a few.
    std::vector<std::string> translated;
    // Each piece is looked up, and one that is no core error is copied as it is. "the balance:
    // Floating point overflow" has the piece "Floating point overflow", which becomes
    // "переполнение", and so the cause becomes "итог: переполнение".
    for (std::string_view part : *parts) translated.push_back(ByShapes(part, kMathErrors).value_or(std::string(part)));
    // The views point into the translated strings, which outlive the call; Fill copies them into
    // its result.
    return Fill(shape.russian, std::vector<std::string_view>(translated.begin(), translated.end()));
  }
  // A cause of no known shape passes through in English.
  return std::string(cause);
}

// Translates one message without its file and line, or gives nothing, which tells RussianMessage
// to try another cut. The compound forms come first, since a table shape that ends in a hole can
// swallow the second half of one; the tables follow, and the row problems come last.
std::optional<std::string> Message(std::string_view text) {
  constexpr std::string_view kStops = "; reading stops here, and no row after it is computed";
  if (text.size() > kStops.size() && text.substr(text.size() - kStops.size()) == kStops) {
    // The head is shorter than the text, so the recursion ends. If it has no translation, the full
    // text goes on below, where kMessages holds two messages with this ending as whole shapes.
    if (auto head = Message(text.substr(0, text.size() - kStops.size())))
      return *head + "; чтение остановлено, строки после этой не рассчитаны";
  }
  // Settled here for good, since Cause always returns something: even an unknown cause gets the
  // Russian opening.
  if (const auto parts = Match(text, "the link fails: {}")) return "линия не рассчитана: " + Cause((*parts)[0]);
  // Must run before kMessages, whose "the header holds bytes that are not valid {}" ends in a
  // hole: it would take "UTF-8; the first bytes look like ..." for the encoding and leave the hint
  // in English. The first "; " parts the two halves.
  if (auto hinted = Match(text, "the header holds {}; {}")) {
    // The hint after the header's fault, each half by its own shape.
    const std::string head = ByShapes("the header holds " + std::string((*hinted)[0]), kMessages).value_or("");
    const std::optional<std::string> hint = ByShapes((*hinted)[1], kHints);
    // An empty head stands for a fault without a shape. Unless both halves are known, the text
    // goes on whole to the steps below.
    if (!head.empty() && hint) return head + "; " + *hint;
  }
  if (auto hinted = Match(text, "column {}: bytes that are not valid {}; {}")) {
    // A row's bytes with the hint after them, as the header's.
    const std::string head = RussianRowProblem(
        0, "column " + std::string((*hinted)[0]) + ": bytes that are not valid " + std::string((*hinted)[1]));
    const std::optional<std::string> hint = ByShapes((*hinted)[2], kHints);
    // The row problem comes with a line number, here 0 as a filler, which is cut off again. The
    // cut counts bytes, not letters, and is right only while RussianRowProblem opens with exactly
    // "строка 0: ".
    if (hint) return head.substr(std::string_view("строка 0: ").size()) + "; " + *hint;
  }
  // The message RefuseUnfitEncoding throws in output_encoding.cpp, where it is joined from several
  // strings; change the wording in both places together. Its three pieces are the encoding, the
  // character as "U+65E5 (日)" and the name of the text that holds it.
  if (auto parts = Match(text,
                         "the output encoding {} cannot hold the program's own texts: {} of {}; choose another "
                         "with --output-encoding (UTF-8 holds every character)")) {
    constexpr std::string_view kInputs = ", the input's,";
    std::string_view name = (*parts)[0];
    const bool followed = name.ends_with(kInputs);
    // For an encoding taken from the input, the first piece reads like "cp866, the input's,". The
    // tail is cut off so that the bare name remains, and returns in Russian as "(кодировке файла)"
    // after it.
    if (followed) name.remove_suffix(kInputs.size());
    const std::optional<std::string> what = ByShapes((*parts)[2], kOwnTexts);
    // kOwnTexts has to list each name in the table of RefuseUnfitEncoding; a name without a twin
    // there sends the message on to the steps below.
    if (what)
      return "в кодировке результатов " + std::string(name) + (followed ? " (кодировке файла)" : "") +
             " нет символа собственных текстов программы: " + std::string((*parts)[1]) + " из " + *what +
             "; выберите другую кодировку результатов (в UTF-8 есть любой символ)";
  }
  if (auto message = ByShapes(text, kMessages)) return message;
  if (auto message = WorkbookMessage(text)) return message;
  // A row's problem, as the report names it (without its "строка N: ").
  const std::string row = RussianRowProblem(0, text);
  constexpr std::string_view kRowPrefix = "строка 0: ";
  // Exactly this string is taken as the sign that RussianRowProblem knows no translation. If its
  // wording there changed and not here, unknown texts would count as translated, and
  // RussianMessage would stop at its first cut.
  if (row != "строка 0: строка не прочитана") return row.substr(kRowPrefix.size());
  return std::nullopt;
}

}  // namespace

// Gives a whole line in Russian, keeping the file's name and the line number as they stand.
// "in.csv:7: the link fails: the balance: Floating point overflow" is cut at its first ": ", after
// the 7, and becomes "in.csv:7: линия не рассчитана: итог: переполнение".
std::string RussianMessage(std::string_view line) {
  if (line.substr(0, kProgram.size()) == kProgram) line.remove_prefix(kProgram.size());
  // "FILE:LINE: message" or "FILE: message"; a file's name may hold ": ".
  for (std::size_t at = line.find(": "); at != std::string_view::npos; at = line.find(": ", at + 1)) {
    // Cuts are tried from the left, and the first whose rest translates wins, so the longest
    // message is preferred and a ": " inside it stays part of it. When a cut falls inside a file's
    // name and the rest has no known shape, the search moves on to the next one.
    if (const auto message = Message(line.substr(at + 2))) return std::string(line.substr(0, at + 2)) + *message;
  }
  // For a line with no file before its message. It comes after the cuts, so a message that itself
  // holds ": " is tried whole only when none of its tails was translated.
  if (const auto message = Message(line)) return *message;
  // Of no known shape: the English comes back, though without the program's name if it began with
  // it.
  return std::string(line);
}

}  // namespace batch
