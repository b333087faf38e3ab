// import and set: check, compose as the window does, write, read back.
#include <fstream>
#include <iterator>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/unit_operations.h"
#include "model/model_table.h"
#include "model/settings_compose.h"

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
  const model::SettingsWriteResult composed = model::ComposeSettingsWrite(block);
  if (!composed.ok) {
    ReportProblem(kExitRefused, "refused, nothing sent: " + composed.errorText, &result);
    return result;
  }
  if (write.dryRun) {
    result.out = composed.message;
    result.json["message"] = composed.message;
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
  const std::vector<std::string> differences = DiffSettings(
      ExportSettings(ExpectedAfterWrite(block, composed.message)), ExportSettings(readBack));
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

}  // namespace

int RunImport(const CommonOptions& options, const std::string& file, const WriteOptions& write) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vantrel-cli: cannot read %s\n", file.c_str());
    return kExitLocalFile;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    return RefuseInput(file + " is not valid JSON");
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
  if (const ApplyResult shape =
          ApplySettingsDocument(document, ApplyOptions{true, true}, &fileModel);
      !shape.ok) {
    return RefuseInput(shape.error);
  }
  const ApplyOptions apply{true, write.force};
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
  const ApplyOptions apply{false, false};
  return RunOnUnits(options, [&](const std::string& address) {
    return WriteDocument(address, document, apply, write, options.quiet);
  });
}

}  // namespace vantrel::cli
