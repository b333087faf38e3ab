// import and set: check, compose as the window does, write, read back.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/unit_operations.h"
#include "model/model_table.h"
#include "model/settings_compose.h"
#include "platform/error_text.h"
#include "platform/file_access.h"

namespace vantrel::cli {

namespace {

// One unit: read its settings, put the document's fields in, compose the
// message, send it (or print it), read back and compare.
UnitResult WriteDocument(const std::string& address, const Json& document,
                         const ApplyOptions& apply, const WriteOptions& write, bool quiet) {
  // Each return before WriteUnitSettings leaves this unit's settings as they were; from that call
  // on, a failure can leave them already changed. A new check belongs above that call.
  UnitResult result;
  model::ParamBlock block;
  if (MaybeFailure failure = ReadUnitSettings(address, &block)) {
    ReportFailure(*failure, &result);
    return result;
  }
  // The fields go into the block just read from this unit, so a field the document doesn't mention
  // keeps the unit's current value when the message is composed.
  const ApplyResult applied = ApplySettingsDocument(document, apply, &block);
  // Notes are copied before applied.ok is tested, so a refusal still shows them.
  if (!quiet) {
    for (const std::string& note : applied.notes) {
      result.err += "note: " + note + "\n";
    }
  }
  if (!applied.ok) {
    ReportProblem(kExitRefused, "refused, nothing sent: " + applied.error, &result);
    return result;
  }
  // A write of nothing asked for would only send the unit its own values.
  if (applied.fieldsPut == 0) {
    // --force does not lift this refusal. With 0 fields put and 3 left out the second text is
    // used; with 0 and 0, the first.
    ReportProblem(kExitRefused,
                  applied.fieldsLeftOut == 0
                      ? "refused, nothing sent: no field to write"
                      : "refused, nothing sent: none of the fields given is one the unit has",
                  &result);
    return result;
  }
  // Set before composing, so the JSON of a later refusal, a dry run or a failed write carries the
  // count too.
  result.json["fieldsLeftOut"] = applied.fieldsLeftOut;
  // Fields dropped (groups or rows the unit does not have) are a status of
  // their own, unless the user accepted them with --force.
  const bool leftOutStatus = applied.fieldsLeftOut > 0 && !write.force;
  // Ends in its own newline because it is appended to err as it stands, both by the dry run and
  // after a write.
  const std::string leftOutText = "left out " + std::to_string(applied.fieldsLeftOut) +
                                  " field(s) the unit does not have (--force accepts that)\n";
  // Composing can still refuse a value, and the text then names the field. It has to come before
  // both the dry run and the write, which use the same message.
  const model::SettingsWriteResult composed = model::ComposeSettingsWrite(block);
  if (!composed.ok) {
    ReportProblem(kExitRefused,
                  "refused, nothing sent: " + composed.field + ": " + composed.errorText, &result);
    return result;
  }
  // A dry run has already read the unit, so the unit must be reachable; only the write and the
  // read-back are skipped.
  if (write.dryRun) {
    result.out = composed.message;
    result.json["message"] = composed.message;
    if (leftOutStatus) {
      result.status = kExitFieldsLeftOut;
      result.err += leftOutText;
    }
    return result;
  }
  if (MaybeFailure failure = WriteUnitSettings(address, composed.message)) {
    ReportFailure(*failure, &result);
    return result;
  }
  // A fresh block, so no value from the first read or from the document can pass for one read
  // back.
  model::ParamBlock readBack;
  if (MaybeFailure failure = ReadUnitSettings(address, &readBack)) {
    result.err += "written, but the read-back failed\n";
    ReportFailure(*failure, &result);
    return result;
  }
  // The expected side is built from the block together with the message sent, not from the block
  // alone. Both sides are exported with the same charset, so the comparison is between like forms.
  const std::vector<std::string> differences =
      DiffSettings(ExportSettings(ExpectedAfterWrite(block, composed.message), apply.deviceCharset),
                   ExportSettings(readBack, apply.deviceCharset));
  Json listed = Json::array();
  for (const std::string& difference : differences) {
    result.err += "read-back differs: " + difference + "\n";
    listed.push_back(difference);
  }
  // Stored even when empty: an empty array means the read-back was compared and matched, while a
  // missing key means the run ended earlier.
  result.json["differences"] = listed;
  // A difference outranks left-out fields: a unit with both ends with kExitReadBackDiffers, and
  // the left-out count is then found only in the JSON.
  if (!differences.empty()) {
    result.status = kExitReadBackDiffers;
    return result;
  }
  // The write succeeded, yet the status is not success. The text goes to err and is not held back
  // by quiet.
  if (leftOutStatus) {
    result.status = kExitFieldsLeftOut;
    result.err += "written and read back, but " + leftOutText;
    return result;
  }
  if (!quiet) {
    result.out = "written and read back\n";
  }
  return result;
}

// Every unit gets the same refusal when the input itself is bad: nothing is
// sent anywhere.
int RefuseInput(const std::string& text) {
  std::fprintf(stderr, "vantrel-cli: refused, nothing sent: %s\n", text.c_str());
  return kExitRefused;
}

// The whole document, from a file or ("-") standard input. A folder or a
// failed read is an error, never a partial text.
bool ReadDocumentText(const std::string& file, std::string* text, std::string* error) {
  // Only the exact name "-" means standard input; a file called that can still be given as "./-".
  const bool standardInput = file == "-";
  const std::string name = standardInput ? "standard input" : file;
  std::FILE* in = standardInput ? stdin : platform::OpenFile(file, "rb");
  if (in == nullptr) {
    *error = "cannot read " + name + ": " + platform::ErrorText(errno);
    return false;
  }
  char buffer[65536];
  std::size_t got;
  // fread returns 0 at the end of the input and on an error alike, so the loop's end alone proves
  // nothing and ferror decides below.
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text->append(buffer, got);
  }
  // Saved at once, because fclose may overwrite errno before the message is made.
  const int readError = errno;
  const bool failed = std::ferror(in) != 0;
  // Standard input was not opened here, so it is left open.
  if (!standardInput) {
    std::fclose(in);
  }
  if (failed) {
    *error = "cannot read " + name + ": " + platform::ErrorText(readError);
    // The text may already hold the bytes read before the error; callers use it only after true.
    return false;
  }
  return true;
}

}  // namespace

int RunImport(const CommonOptions& options, const std::string& file, const WriteOptions& write) {
  std::string text;
  std::string error;
  // An unreadable file gives kExitLocalFile, while one that was read but is bad gives
  // kExitRefused.
  if (!ReadDocumentText(file, &text, &error)) {
    std::fprintf(stderr, "vantrel-cli: %s\n", error.c_str());
    return kExitLocalFile;
  }
  Json document;
  if (!ParseJsonText(text, &document, &error)) {
    return RefuseInput((file == "-" ? "standard input" : file) + " is not valid JSON: " + error);
  }
  // The checks that need no unit come first, so a bad file reaches none.
  // They read the file against its own model's rows and lists; the unit's
  // model is compared later.
  model::ParamBlock fileModel;
  if (document.is_object() && document.contains("model") && document["model"].is_number_integer() &&
      model::HasModelRow(document["model"].get<int>())) {
    // The index is set first, since FillTargetDoList is handed nothing but the block.
    fileModel.modelIndex = document["model"].get<int>();
    model::FillTargetDoList(fileModel);
  }
  // This trial run changes only fileModel and its notes are dropped; WriteDocument applies the
  // document again to each unit's own block.
  if (const ApplyResult shape = ApplySettingsDocument(
          document, ApplyOptions{true, true, true, options.deviceCharset}, &fileModel);
      !shape.ok) {
    return RefuseInput(shape.error);
  }
  // The second flag carries --force here, whereas the trial above always sets it.
  const ApplyOptions apply{true, write.force, false, options.deviceCharset};
  return RunOnUnits(options, [&](const std::string& address) {
    return WriteDocument(address, document, apply, write, options.quiet);
  });
}

int RunSet(const CommonOptions& options, const std::vector<std::string>& assignments,
           const WriteOptions& write) {
  // All assignments are gathered into one document before any unit is contacted, so one bad
  // assignment stops the whole command and each unit gets a single write.
  Json document = Json::object();
  for (const std::string& assignment : assignments) {
    std::string error;
    if (!AddFieldAssignment(assignment, &document, &error)) {
      return RefuseInput(error);
    }
  }
  // --force is not passed on here; for set it acts only through write, where it turns off the
  // left-out status.
  const ApplyOptions apply{false, false, false, options.deviceCharset};
  return RunOnUnits(options, [&](const std::string& address) {
    return WriteDocument(address, document, apply, write, options.quiet);
  });
}

void AddWriteCommands(CLI::App* app, ChosenCommand* chosen) {
  struct Values {
    WriteOptions write;
    std::string file;
    std::vector<std::string> assignments;
  };
  // CLI11 keeps references to these fields and fills them while parsing, after this function has
  // returned. The callbacks share ownership, which keeps the fields alive until the command runs.
  auto values = std::make_shared<Values>();

  CLI::App* importCommand = app->add_subcommand(
      "import", "write the settings of a JSON file, then read back and compare");
  importCommand->add_option("FILE", values->file, "the settings file, or - for standard input")
      ->required();
  importCommand->add_flag("--force", values->write.force,
                          "accept a file made for another model, and fields the unit does not have "
                          "left out (exit 0 instead of 7)");
  importCommand->add_flag("--dry-run", values->write.dryRun,
                          "print the message instead of sending it");
  // The callback fires during parsing and only stores what to run; the work starts when
  // chosen->run is called with the common options.
  importCommand->callback([chosen, values] {
    chosen->run = [values](const CommonOptions& options) {
      return RunImport(options, values->file, values->write);
    };
  });
  const std::vector<int> writeStatuses =
      UnitStatuses({kExitRefused, kExitReadBackDiffers, kExitFieldsLeftOut});
  SetUnitsFooter(importCommand, writeStatuses);

  CLI::App* set = app->add_subcommand(
      "set", "change fields (e.g. ping.timeout=2.5 buzzer.DI1.linked=true), write, read back");
  set->add_option("FIELD=VALUE", values->assignments, "fields to change")->required();
  set->add_flag("--force", values->write.force,
                "accept fields the unit does not have left out (exit 0 instead of 7)");
  set->add_flag("--dry-run", values->write.dryRun, "print the message instead of sending it");
  set->callback([chosen, values] {
    chosen->run = [values](const CommonOptions& options) {
      return RunSet(options, values->assignments, values->write);
    };
  });
  // The list of fields stays, the note after it.
  SetUnitsFooter(set, writeStatuses, R"fields(Fields (as in the file of export):
  buzzer.ROW.linked     true or false; ROW is a row label of the unit's
                        model: DI1.., DO1.., PINGエラー
  buzzer.ROW.timed      true ("指定時間 (秒)") or false ("連続")
  buzzer.ROW.seconds    the set time in seconds, 0.1 to 180
  ping.host1 .. host4   a PING destination
  ping.timeout          seconds, 0.1 to 3600
  ping.interval         seconds, 0.1 to 3600
  ping.errorCount       a whole number
  ping.action           0 なし, 1 ON （復帰時OFF）, 2 OFF （復帰時ON）,
                        3 電源投入時に戻る
  ping.target           全DO, DO1.. (the model's outputs)
  ntp.server1 .. server3  an NTP server)fields");
}

}  // namespace vantrel::cli
