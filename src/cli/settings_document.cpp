/*
 * Turns a unit's ParamBlock into a JSON settings document and puts such a document back into a
 * block. ExportSettings does the first; ApplySettingsDocument does the second, testing the
 * top-level keys and the header before ApplyGroup takes each group, where CheckValue must pass a
 * value before PutValue stores it. AddFieldAssignment builds the same document shape from
 * FIELD=VALUE words. ExpectedAfterWrite replays a write message on a copy of the block, and
 * DiffSettings compares two documents value by value.
 */
#include "cli/settings_document.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "cli/device_charset.h"
#include "model/apply_param.h"
#include "model/model_table.h"
#include "model/settings_compose.h"
#include "model/units.h"

namespace vantrel::cli {

namespace {

// The kind picks the test in CheckValue and, in AddFieldAssignment, whether the word after '=' is
// read as a flag, a number or a text.
enum class FieldKind { kFlag, kSeconds, kCount, kAction, kTarget, kText };

struct GroupField {
  const char* name;
  FieldKind kind;
};

// These tables decide which names are accepted; PutValue then picks the member by name. A name
// added here needs its own branch there, or it falls into the last else of its group.
constexpr GroupField kRowFields[] = {
    {"linked", FieldKind::kFlag}, {"timed", FieldKind::kFlag}, {"seconds", FieldKind::kSeconds}};
// PutValue takes the digit at index 4 of a host name as the slot, so these names must stay "host"
// and one digit.
constexpr GroupField kPingFields[] = {
    {"host1", FieldKind::kText},       {"host2", FieldKind::kText},
    {"host3", FieldKind::kText},       {"host4", FieldKind::kText},
    {"timeout", FieldKind::kSeconds},  {"interval", FieldKind::kSeconds},
    {"errorCount", FieldKind::kCount}, {"action", FieldKind::kAction},
    {"target", FieldKind::kTarget}};
constexpr GroupField kNtpFields[] = {
    {"server1", FieldKind::kText}, {"server2", FieldKind::kText}, {"server3", FieldKind::kText}};

// N is deduced from the table, so a table can grow without a count to keep in step. Names match
// exactly, case included, and nullptr means unknown.
template <std::size_t N>
const GroupField* FindField(const GroupField (&fields)[N], const std::string& name) {
  for (const GroupField& field : fields) {
    if (name == field.name) {
      return &field;
    }
  }
  return nullptr;
}

// The cap at kLinkRowSlots keeps the export and import loops inside the block's row slots,
// whatever count the model table gives.
int RowCount(const model::ParamBlock& block) {
  return std::min(model::LinkRowCount(model::ModelRow(block.modelIndex)), model::kLinkRowSlots);
}

// A seconds text as the number it shows.
Json SecondsNumber(const std::string& text) {
  // 1500 ms gives 1.5. Going through milliseconds makes two texts with the same time export as the
  // same number.
  return static_cast<double>(model::SecondsTextToMs(text)) / 1000.0;
}

// The seconds text the window's edit would hold for the number typed.
std::string SecondsText(const Json& number) {
  // The number's JSON form is the text: 2 gives "2" and 1.5 gives "1.5".
  return number.dump();
}

// A JSON whole number that fits the unit's 32-bit values.
std::optional<int> IntValue(const Json& value) {
  // Unsigned comes first because is_number_integer is true for it as well, and a huge value read
  // as long long could wrap to a negative one that passes the range test. A number with a fraction
  // part, even 3.0, is neither and gives nullopt.
  if (value.is_number_unsigned()) {
    return value.get<unsigned long long>() <= INT_MAX
               ? std::optional<int>(static_cast<int>(value.get<unsigned long long>()))
               : std::nullopt;
  }
  if (value.is_number_integer() && value.get<long long>() >= INT_MIN &&
      value.get<long long>() <= INT_MAX) {
    return static_cast<int>(value.get<long long>());
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// {"hex": "93648CB9"} as its bytes. False when the value is not that form.
bool HexBytes(const Json& value, std::string* bytes) {
  // Exactly one key is allowed, so an object with anything beside "hex" is not taken for bytes. An
  // empty hex text is valid and gives no bytes.
  if (!value.is_object() || value.size() != 1 || !value.contains("hex") ||
      !value["hex"].is_string()) {
    return false;
  }
  const std::string& hex = value["hex"].get_ref<const std::string&>();
  if (hex.size() % 2 != 0) {
    return false;
  }
  bytes->clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) {
      // The bytes before the bad digit stay in *bytes. TextBytes then refuses the value, because
      // an object is not a string.
      return false;
    }
    // "93" gives 9 * 16 + 3 = 147, the single byte 0x93.
    bytes->push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

// The device bytes of a text field: a text encoded to the device code page,
// or the {"hex": ...} form as it is.
bool TextBytes(const Json& value, const std::string& path, const std::string& deviceCharset,
               std::string* bytes, std::string* error) {
  // The hex form skips the code page, so bytes that do not survive decoding can still be sent back
  // unchanged.
  if (HexBytes(value, bytes)) {
    return true;
  }
  if (!value.is_string()) {
    *error = path + ": expected a text, or {\"hex\": \"the bytes in hex\"}";
    return false;
  }
  std::string why;
  if (!EncodeDeviceText(value.get_ref<const std::string&>(), deviceCharset, bytes, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

// The error action the unit reports (its PINGAC value as sent), else the
// list's selection. The document and the read-back compare the unit's own
// values, not what the window's lists made of them.
int PingActionShown(const model::ParamBlock& block) {
  if (block.reportedPingAction) {
    return *block.reportedPingAction;
  }
  if (block.pingAction >= 0 && block.pingAction < model::kPingActionCount) {
    return block.pingAction;
  }
  // With no reported value and no valid selection the document still gets a number, 0.
  return 0;
}

// The target the unit reports (its PINGDO value as sent), named as the
// target-DO list names it: 99 is "全DO", k is output k + 1 of the model; a
// value the list has no entry for stays the unit's number. So a unit that
// reports PINGDO before MODEL (whose value the window's list loses) reads as
// what it holds. Without a reported value, the list's selection.
Json PingTargetShown(const model::ParamBlock& block) {
  const int entries = static_cast<int>(block.targetDoEntries.size());
  if (block.reportedPingTarget) {
    const int value = *block.reportedPingTarget;
    if (value == model::kAllOutputsValue && entries > 0) {
      return block.targetDoEntries[0];
    }
    // Entry 0 stands for all outputs, so value k sits at index k + 1. With five entries, values 0
    // to 3 name entries 1 to 4, and 4 is returned as a number.
    if (value >= 0 && value < entries - 1) {
      return block.targetDoEntries[static_cast<std::size_t>(value) + 1];
    }
    return value;
  }
  if (block.pingTarget >= 0 && block.pingTarget < entries) {
    return block.targetDoEntries[block.pingTarget];
  }
  // With no valid selection the first entry is shown, and with an empty list the all-outputs
  // number, so the index is never used on an empty list.
  return block.targetDoEntries.empty() ? Json(model::kAllOutputsValue)
                                       : Json(block.targetDoEntries[0]);
}

// A text the write sends as one line of the message: no CR LF pair, the
// window's write's own rule (a lone CR or LF goes as it stands), and no NUL.
bool IsOneLine(const std::string& text) {
  return text.find('\0') == std::string::npos && !model::SplitsMessageLine(text);
}

// Checks one value against its kind; the error names the path. A number the
// unit itself reports passes even where the window's list has no entry for it.
bool CheckValue(FieldKind kind, const Json& value, const std::string& path,
                const model::ParamBlock& block, const ApplyOptions& options, std::string* error) {
  switch (kind) {
    case FieldKind::kFlag:
      if (!value.is_boolean()) {
        *error = path + ": expected true or false";
        return false;
      }
      return true;
    case FieldKind::kSeconds:
      // An infinity or NaN would be dumped as null, and SecondsText would store that word as the
      // seconds text.
      if (!value.is_number() || !std::isfinite(value.get<double>())) {
        *error = path + ": expected a number of seconds";
        return false;
      }
      return true;
    case FieldKind::kCount:
      // The window sends any count (no range test); only the wire's 32 bits bound it.
      if (!IntValue(value)) {
        *error = path + ": expected a whole number";
        return false;
      }
      return true;
    case FieldKind::kAction: {
      const std::optional<int> number = IntValue(value);
      const bool listed = number && *number >= 0 && *number < model::kPingActionCount;
      // number holds a value at this point, so a unit that reported no action can't compare equal.
      // Without a unit there is nothing to compare with, and any whole number passes.
      if (listed || (number && (options.withoutUnit || number == block.reportedPingAction))) {
        return true;
      }
      // The message offers the unit's own number only when the list could not select it; otherwise
      // that number is already among the choices named.
      const bool unitsOwn = block.pingAction == model::kNoSelection && block.reportedPingAction;
      *error =
          path +
          ": expected 0 (なし), 1 (ON （復帰時OFF）), 2 (OFF （復帰時ON）) or 3 "
          "(電源投入時に戻る)" +
          (unitsOwn ? ", or " + std::to_string(*block.reportedPingAction) + " as the unit reports"
                    : std::string());
      return false;
    }
    case FieldKind::kTarget: {
      // A text must equal a list entry exactly. One that matches none goes on to IntValue, which
      // gives nullopt for a string, and so ends in the error below.
      if (value.is_string()) {
        for (const std::string& entry : block.targetDoEntries) {
          if (entry == value.get<std::string>()) {
            return true;
          }
        }
      }
      const std::optional<int> number = IntValue(value);
      // A number is not looked up in the list: with a unit at hand it passes only as the very
      // value that unit reports.
      if (number && (options.withoutUnit || number == block.reportedPingTarget)) {
        return true;
      }
      std::string entries;
      for (const std::string& entry : block.targetDoEntries) {
        entries += (entries.empty() ? "" : ", ") + entry;
      }
      const bool unitsOwn = block.pingTarget == model::kNoSelection && block.reportedPingTarget;
      *error =
          path + ": expected one of " + entries +
          (unitsOwn ? ", or " + std::to_string(*block.reportedPingTarget) + " as the unit reports"
                    : std::string());
      return false;
    }
    case FieldKind::kText: {
      // These bytes serve the check alone; PutValue encodes the value again. The one-line test
      // runs on them and not on the JSON text, because they are what the block will hold.
      std::string bytes;
      if (!TextBytes(value, path, options.deviceCharset, &bytes, error)) {
        return false;
      }
      if (!IsOneLine(bytes)) {
        *error = path + ": expected a text of one line";
        return false;
      }
      return true;
    }
  }
  return false;
}

// Puts a value that CheckValue passed.
void PutValue(const std::string& group, const std::string& name, const Json& value, int row,
              const ApplyOptions& options, model::ParamBlock* block) {
  std::string bytes;
  std::string unused;
  if (group != "buzzer" && (name.rfind("host", 0) == 0 || name.rfind("server", 0) == 0)) {
    // The result can be ignored: CheckValue has already run the same conversion with the same code
    // page.
    TextBytes(value, name, options.deviceCharset, &bytes, &unused);
  }
  if (group == "buzzer") {
    model::LinkRow& linkRow = block->linkRows[row];
    if (name == "linked") {
      linkRow.linked = value.get<bool>();
    } else if (name == "timed") {
      linkRow.timed = value.get<bool>();
    } else {
      linkRow.secondsText = SecondsText(value);
    }
  } else if (group == "ping") {
    if (name.rfind("host", 0) == 0) {
      // "host1" gives slot 0 and "host4" slot 3; kPingFields lets no other digit through.
      block->pingHost[name[4] - '1'] = bytes;
    } else if (name == "timeout") {
      block->pingTimeoutText = SecondsText(value);
    } else if (name == "interval") {
      block->pingIntervalText = SecondsText(value);
    } else if (name == "errorCount") {
      // The optional is sure to hold a value, since CheckValue refuses a count that IntValue can't
      // read.
      block->pingErrorCountText = std::to_string(*IntValue(value));
    } else if (name == "action") {
      // A number outside the list is the unit's own value: no entry is
      // selected, and the write sends the value the unit reported.
      const int number = *IntValue(value);
      block->pingAction =
          number >= 0 && number < model::kPingActionCount ? number : model::kNoSelection;
    } else if (value.is_string()) {
      const std::string entry = value.get<std::string>();
      for (std::size_t i = 0; i < block->targetDoEntries.size(); ++i) {
        if (block->targetDoEntries[i] == entry) {
          block->pingTarget = static_cast<int>(i);
        }
      }
    } else {
      block->pingTarget = model::kNoSelection;  // the unit's own number, as for action
    }
  } else {
    // The digit follows the six letters of "server", so "server1" gives slot 0 and "server3" slot
    // 2.
    block->ntpServer[name[6] - '1'] = bytes;
  }
}

// Counts a field put into the block or left out.
void CountField(bool put, ApplyResult* result) {
  // The parentheses choose one of the two counters itself, not a copy, so the increment lands in
  // the result.
  ++(put ? result->fieldsPut : result->fieldsLeftOut);
}

// Checks one group object and puts its fields into the block (only when
// `apply`). rowsOfOtherModel: rows the unit does not have are skipped.
bool ApplyGroup(const std::string& group, const Json& object, bool apply, bool rowsOfOtherModel,
                const ApplyOptions& options, model::ParamBlock* block, ApplyResult* result) {
  // Each field is put right after its own check, so a false return can leave earlier fields
  // already in the block. The block is complete only when the whole apply ends with ok set.
  if (!object.is_object()) {
    result->error = group + ": expected an object";
    return false;
  }
  for (const auto& [key, value] : object.items()) {
    const std::string path = group + "." + key;
    if (group == "buzzer") {
      int row = -1;
      const model::ModelEntry& entry = model::ModelRow(block->modelIndex);
      for (int i = 0; i < RowCount(*block); ++i) {
        // Rows are keyed by the label ExportSettings writes, not by number, so a file lands on the
        // row of the same name even if its position differs.
        if (model::RowLabel(entry, i) == key) {
          row = i;
        }
      }
      if (row < 0) {
        if (rowsOfOtherModel) {
          result->notes.push_back(path + ": the unit has no such row; not sent");
          // A skipped row counts as many fields as it holds: three for a full row, one for an
          // empty object or a value that is no object. Its fields are not checked.
          result->fieldsLeftOut += value.is_object() ? std::max<int>(1, value.size()) : 1;
          continue;
        }
        result->error = "unknown key '" + path + "' (not a row of the unit's model)";
        return false;
      }
      if (!value.is_object()) {
        result->error = path + ": expected an object";
        return false;
      }
      for (const auto& [name, field] : value.items()) {
        const GroupField* known = FindField(kRowFields, name);
        if (known == nullptr) {
          result->error = "unknown key '" + path + "." + name + "'";
          return false;
        }
        // The check runs even when apply is false, so a wrong value is reported for a group the
        // unit lacks too.
        if (!CheckValue(known->kind, field, path + "." + name, *block, options, &result->error)) {
          return false;
        }
        if (apply) {
          PutValue(group, name, field, row, options, block);
        }
        CountField(apply, result);
      }
      continue;
    }
    // ApplySettingsDocument passes only the three names of kGroups, so whatever is neither buzzer
    // nor ping is ntp here.
    const GroupField* known =
        group == "ping" ? FindField(kPingFields, key) : FindField(kNtpFields, key);
    if (known == nullptr) {
      result->error = "unknown key '" + path + "'";
      return false;
    }
    if (!CheckValue(known->kind, value, path, *block, options, &result->error)) {
      return false;
    }
    if (apply) {
      // The row is used by the buzzer group alone; -1 marks that there is none.
      PutValue(group, key, value, -1, options, block);
    }
    CountField(apply, result);
  }
  return true;
}

// Only the parser's error matters here: every value is taken and dropped.
class ParseErrorSax : public nlohmann::json_sax<Json> {
 public:
  // Returning true tells the parser to go on, so it runs until the first error.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& problem) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 9: ..."
    message = problem.what();
    if (const std::size_t tag = message.find("] "); tag != std::string::npos) {
      message.erase(0, tag + 2);
    }
    return false;
  }

  std::string message;
};

}  // namespace

bool ParseJsonText(const std::string& text, Json* document, std::string* error) {
  *document = Json::parse(text, nullptr, false);
  // Parsing with exceptions off gives a discarded value for bad text, without a reason. Only then
  // is the text parsed a second time, with the handler that keeps the message.
  if (!document->is_discarded()) {
    return true;
  }
  ParseErrorSax sax;
  Json::sax_parse(text, &sax);
  *error = sax.message.empty() ? "not valid JSON" : sax.message;
  return false;
}

std::string DumpJson(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json DeviceTextJson(const std::string& bytes, const std::string& deviceCharset) {
  std::string text;
  std::string again;
  std::string unused;
  // Kept as text only when encoding it again gives the very bytes: a code
  // page may decode two byte sequences to one character.
  if (DecodeDeviceText(bytes, deviceCharset, &text, &unused) &&
      EncodeDeviceText(text, deviceCharset, &again, &unused) && again == bytes) {
    return text;
  }
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // unsigned char matters: as a signed char, a byte from 0x80 up would be negative and c >> 4
  // would index before the digits. Byte 0x93 gives "93".
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  Json form;
  form["hex"] = hex;
  return form;
}

Json ExportSettings(const model::ParamBlock& block, const std::string& deviceCharset) {
  Json document;
  const model::ModelEntry& entry = model::ModelRow(block.modelIndex);
  document["format"] = kSettingsFormat;
  document["version"] = kSettingsVersion;
  document["model"] = block.modelIndex;
  document["series"] = entry.seriesName;
  // A group the unit does not report is left out of the document, not written with empty values.
  if (block.capabilities & model::CAP_BUZZER) {
    // Made an object at once, so a model without rows exports {} and not null, which ApplyGroup
    // would refuse.
    Json rows = Json::object();
    for (int i = 0; i < RowCount(block); ++i) {
      const model::LinkRow& row = block.linkRows[i];
      Json fields;
      fields["linked"] = row.linked;
      fields["timed"] = row.timed;
      fields["seconds"] = SecondsNumber(row.secondsText);
      rows[model::RowLabel(entry, i)] = fields;
    }
    document["buzzer"] = rows;
  }
  if (block.capabilities & model::CAP_PING) {
    Json ping;
    for (int j = 0; j < 4; ++j) {
      ping["host" + std::to_string(j + 1)] = DeviceTextJson(block.pingHost[j], deviceCharset);
    }
    ping["timeout"] = SecondsNumber(block.pingTimeoutText);
    ping["interval"] = SecondsNumber(block.pingIntervalText);
    // Exported as the number read from the trimmed text, so blanks around it don't show.
    ping["errorCount"] = model::ReadInteger(model::TrimBlanks(block.pingErrorCountText));
    ping["action"] = PingActionShown(block);
    ping["target"] = PingTargetShown(block);
    document["ping"] = ping;
  }
  if (block.capabilities & model::CAP_NTP) {
    Json ntp;
    for (int k = 0; k < 3; ++k) {
      ntp["server" + std::to_string(k + 1)] = DeviceTextJson(block.ntpServer[k], deviceCharset);
    }
    document["ntp"] = ntp;
  }
  return document;
}

ApplyResult ApplySettingsDocument(const Json& document, const ApplyOptions& options,
                                  model::ParamBlock* block) {
  // Every early return leaves with an error text set; ok is set only at the very end.
  ApplyResult result;
  if (!document.is_object()) {
    result.error = "expected a JSON object";
    return result;
  }
  static const char* const kTopKeys[] = {"format", "version", "model", "series",
                                         "buzzer", "ping",    "ntp"};
  // All top-level keys are tested before anything is put, so a misspelt group name leaves the
  // block untouched.
  for (const auto& [key, value] : document.items()) {
    bool known = false;
    for (const char* name : kTopKeys) {
      known = known || key == name;
    }
    if (!known) {
      result.error = "unknown key '" + key + "'";
      return result;
    }
  }
  bool otherModel = false;
  if (options.wholeFile) {
    if (!document.contains("format") || document["format"] != kSettingsFormat) {
      result.error = "format: expected \"" + std::string(kSettingsFormat) + "\"";
      return result;
    }
    // The type is tested first because the library compares numbers across types, and a version
    // with a fraction part of zero would equal the whole number.
    if (!document.contains("version") || !document["version"].is_number_integer() ||
        document["version"] != kSettingsVersion) {
      result.error = "version: expected " + std::to_string(kSettingsVersion);
      return result;
    }
    if (!document.contains("model") || !document["model"].is_number_integer()) {
      result.error = "model: expected the model number";
      return result;
    }
    if (document.contains("series") && !document["series"].is_string()) {
      result.error = "series: expected a text";
      return result;
    }
    // True gets past the next test only with force. ApplyGroup then skips rows this model does not
    // have instead of failing on them.
    otherModel = document["model"] != block->modelIndex;
    if (otherModel && !options.force) {
      result.error = "the file is for model " + document["model"].dump() + ", the unit is model " +
                     std::to_string(block->modelIndex) + " (use --force to import it anyway)";
      return result;
    }
  } else {
    // Without wholeFile the document holds only fields to set, so a header key is an error and not
    // ignored.
    for (const char* header : {"format", "version", "model", "series"}) {
      if (document.contains(header)) {
        result.error = std::string(header) + ": not a field that can be set";
        return result;
      }
    }
  }
  const std::pair<const char*, unsigned> kGroups[] = {
      {"buzzer", model::CAP_BUZZER}, {"ping", model::CAP_PING}, {"ntp", model::CAP_NTP}};
  // Groups are taken in the order of this table, whatever their order in the document.
  for (const auto& [group, capability] : kGroups) {
    if (!document.contains(group)) {
      continue;
    }
    const bool reported = (block->capabilities & capability) != 0;
    // A group the unit does not report is checked in full but not put; its fields are counted as
    // left out and a note says so.
    if (!ApplyGroup(group, document[group], reported, otherModel, options, block, &result)) {
      return result;
    }
    if (!reported) {
      result.notes.push_back(std::string(group) +
                             ": the unit does not report this group; not sent");
    }
  }
  result.ok = true;
  return result;
}

bool AddFieldAssignment(const std::string& assignment, Json* document, std::string* error) {
  // Only the first '=' separates, so "ntp.server1=a=b" sets the text "a=b".
  const std::size_t equals = assignment.find('=');
  if (equals == std::string::npos) {
    *error = "'" + assignment + "': expected FIELD=VALUE";
    return false;
  }
  const std::string field = assignment.substr(0, equals);
  const std::string text = assignment.substr(equals + 1);
  std::vector<std::string> parts;
  // Only the field name is split, so the dot in "ping.timeout=1.5" stays in the value. For the
  // last part the length passed to substr runs past the end, and substr cuts it there.
  for (std::size_t start = 0;;) {
    const std::size_t dot = field.find('.', start);
    parts.push_back(field.substr(start, dot - start));
    if (dot == std::string::npos) {
      break;
    }
    start = dot + 1;
  }
  const GroupField* known = nullptr;
  if (parts.size() == 3 && parts[0] == "buzzer") {
    // The row name in parts[1] is not tested here, as the model is not known yet; ApplyGroup
    // matches it against the unit's rows.
    known = FindField(kRowFields, parts[2]);
  } else if (parts.size() == 2 && parts[0] == "ping") {
    known = FindField(kPingFields, parts[1]);
  } else if (parts.size() == 2 && parts[0] == "ntp") {
    known = FindField(kNtpFields, parts[1]);
  }
  if (known == nullptr) {
    *error = "unknown field '" + field +
             "' (fields: buzzer.ROW.linked|timed|seconds, ping.host1..4|timeout|interval|"
             "errorCount|action|target, ntp.server1..3)";
    return false;
  }
  Json value;
  switch (known->kind) {
    case FieldKind::kFlag:
      if (text != "true" && text != "false") {
        *error = field + ": expected true or false";
        return false;
      }
      value = text == "true";
      break;
    case FieldKind::kSeconds:
    case FieldKind::kCount:
    case FieldKind::kAction:
      // A JSON number; its checks are the document's.
      value = Json::parse(text, nullptr, false);
      // The number test is needed as well, because words such as null or true are valid JSON.
      if (value.is_discarded() || !value.is_number()) {
        *error = field + ": expected a number";
        return false;
      }
      break;
    case FieldKind::kTarget:
    case FieldKind::kText:
      // Stays a string even when it looks like a number: a host needs no quotes, and a target has
      // to be given by its name in the list.
      value = text;
      break;
  }
  Json* node = document;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    // Indexing creates a missing group or row, so several assignments build up one document.
    // Naming the same field twice keeps the later value.
    node = &(*node)[parts[i]];
  }
  (*node)[parts.back()] = value;
  return true;
}

model::ParamBlock ExpectedAfterWrite(const model::ParamBlock& before, const std::string& message) {
  model::ParamBlock expected = before;
  int newOldState = -1;
  std::vector<std::string> lines;
  // The last line needs no CR LF, and a closing CR LF adds no empty line. Empty lines inside are
  // kept, since dropping one would shift every name and value after it.
  for (std::size_t start = 0; start < message.size();) {
    std::size_t end = message.find("\r\n", start);
    if (end == std::string::npos) {
      end = message.size();
    }
    lines.push_back(message.substr(start, end - start));
    start = end + 2;
  }
  // Lines go in pairs, name then value. NORESET ends the list only where a name is due, so a value
  // with that text is applied like any other; a last name without a value is ignored.
  for (std::size_t i = 0; i + 1 < lines.size() && lines[i] != "NORESET"; i += 2) {
    model::ApplyParam(expected, newOldState, lines[i], lines[i + 1]);
  }
  return expected;
}

namespace {

void Flatten(const Json& value, const std::string& path,
             std::vector<std::pair<std::string, std::string>>* out) {
  // {"ping": {"timeout": 3.0}} becomes the pair "ping.timeout" and "3.0". Everything but an object
  // is one leaf, and an empty object adds nothing.
  if (value.is_object()) {
    for (const auto& [key, child] : value.items()) {
      Flatten(child, path.empty() ? key : path + "." + key, out);
    }
    return;
  }
  out->emplace_back(path, DumpJson(value));
}

}  // namespace

std::vector<std::string> DiffSettings(const Json& expected, const Json& actual) {
  std::vector<std::pair<std::string, std::string>> want;
  std::vector<std::pair<std::string, std::string>> have;
  Flatten(expected, "", &want);
  Flatten(actual, "", &have);
  std::vector<std::string> differences;
  // Goes one way: a path found only in actual is not reported.
  for (const auto& [path, value] : want) {
    // Can't be confused with a real value, because a text is dumped with its quotes. A text on one
    // side and the hex form on the other also ends here, as the hex path has ".hex" added.
    std::string found = "nothing";
    for (const auto& [otherPath, otherValue] : have) {
      if (otherPath == path) {
        found = otherValue;
      }
    }
    if (found != value) {
      differences.push_back(path + ": expected " + value + ", reads back " + found);
    }
  }
  return differences;
}

}  // namespace vantrel::cli
