// import and set: check, compose as the window does, write, read back.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/unit_operations.h"
#include "model/model_table.h"
#include "model/settings_compose.h"
#include "platform/file_access.h"

namespace vantrel::cli {

namespace {

// One unit: read its settings, put the document's fields in, compose the
// message, send it (or print it), read back and compare.
UnitResult WriteDocument(const std::string& address, const Json& document,
                         const ApplyOptions& apply, const WriteOptions& write, bool quiet) {
  UnitResult result;
  model::ParamBlock block;
  if (MaybeFailure failure = ReadUnitSettings(address, &block)) {
    ReportFailure(*failure, &result);
    return result;
  }
  const ApplyResult applied = ApplySettingsDocument(document, apply, &block);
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
    ReportProblem(kExitRefused,
                  applied.fieldsLeftOut == 0
                      ? "refused, nothing sent: no field to write"
                      : "refused, nothing sent: none of the fields given is one the unit has",
                  &result);
    return result;
  }
  result.json["fieldsLeftOut"] = applied.fieldsLeftOut;
  // Fields dropped (groups or rows the unit does not have) are a status of
  // their own, unless the user accepted them with --force.
  const bool leftOutStatus = applied.fieldsLeftOut > 0 && !write.force;
  const std::string leftOutText = "left out " + std::to_string(applied.fieldsLeftOut) +
                                  " field(s) the unit does not have (--force accepts that)\n";
  const model::SettingsWriteResult composed = model::ComposeSettingsWrite(block);
  if (!composed.ok) {
    ReportProblem(kExitRefused, "refused, nothing sent: " + composed.errorText, &result);
    return result;
  }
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
  model::ParamBlock readBack;
  if (MaybeFailure failure = ReadUnitSettings(address, &readBack)) {
    result.err += "written, but the read-back failed\n";
    ReportFailure(*failure, &result);
    return result;
  }
  const std::vector<std::string> differences =
      DiffSettings(ExportSettings(ExpectedAfterWrite(block, composed.message), apply.deviceCharset),
                   ExportSettings(readBack, apply.deviceCharset));
  Json listed = Json::array();
  for (const std::string& difference : differences) {
    result.err += "read-back differs: " + difference + "\n";
    listed.push_back(difference);
  }
  result.json["differences"] = listed;
  if (!differences.empty()) {
    result.status = kExitReadBackDiffers;
    return result;
  }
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
  const bool standardInput = file == "-";
  const std::string name = standardInput ? "standard input" : file;
  std::FILE* in = standardInput ? stdin : platform::OpenFile(file, "rb");
  if (in == nullptr) {
    *error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text->append(buffer, got);
  }
  const int readError = errno;
  const bool failed = std::ferror(in) != 0;
  if (!standardInput) {
    std::fclose(in);
  }
  if (failed) {
    *error = "cannot read " + name + ": " + std::strerror(readError);
    return false;
  }
  return true;
}

}  // namespace

int RunImport(const CommonOptions& options, const std::string& file, const WriteOptions& write) {
  std::string text;
  std::string error;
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
    fileModel.modelIndex = document["model"].get<int>();
    model::FillTargetDoList(fileModel);
  }
  if (const ApplyResult shape = ApplySettingsDocument(
          document, ApplyOptions{true, true, true, options.deviceCharset}, &fileModel);
      !shape.ok) {
    return RefuseInput(shape.error);
  }
  const ApplyOptions apply{true, write.force, false, options.deviceCharset};
  return RunOnUnits(options, [&](const std::string& address) {
    return WriteDocument(address, document, apply, write, options.quiet);
  });
}

int RunSet(const CommonOptions& options, const std::vector<std::string>& assignments,
           const WriteOptions& write) {
  Json document = Json::object();
  for (const std::string& assignment : assignments) {
    std::string error;
    if (!AddFieldAssignment(assignment, &document, &error)) {
      return RefuseInput(error);
    }
  }
  const ApplyOptions apply{false, false, false, options.deviceCharset};
  return RunOnUnits(options, [&](const std::string& address) {
    return WriteDocument(address, document, apply, write, options.quiet);
  });
}

}  // namespace vantrel::cli
