// The settings file: the unit's settings as a JSON document, versioned, in a
// fixed key order, one field per value the window shows. The same checks
// serve `import` (a whole file) and `set` (a few fields).
//
//   {"format": "vantrel-settings", "version": 1, "model": 24, "series": "...",
//    "buzzer": {"DI1": {"linked": true, "timed": true, "seconds": 2.5}, ...},
//    "ping": {"host1": "...", .., "host4": "...", "timeout": 1.0,
//             "interval": 10.0, "errorCount": 3, "action": 0, "target": "全DO"},
//    "ntp": {"server1": "...", "server2": "...", "server3": "..."}}
//
// A group is present only when the unit reports it. Seconds are numbers as
// typed into the window's seconds edits; action is the error-action entry
// (0 "なし" .. 3); target is the target-DO entry text. A value the unit
// reports that the window's lists do not hold (PINGAC 9, PINGDO 7 on a model
// with two outputs) is written as the unit's number and imports back as it.
//
// Hosts and servers are the unit's bytes decoded from the device code page
// (device_charset.h). Bytes that do not decode, or do not come back the same
// when encoded again, are written {"hex": "93648CB9"} instead of a text, and
// import takes that form back byte for byte.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/param_block.h"

namespace vantrel::cli {

using Json = nlohmann::ordered_json;

inline constexpr const char* kSettingsFormat = "vantrel-settings";
inline constexpr int kSettingsVersion = 1;

// Parses a settings file's text. False with *error saying where and why it
// is not JSON ("parse error at line 3, column 5: ...").
bool ParseJsonText(const std::string& text, Json* document, std::string* error);

// JSON text; bytes that are not UTF-8 (a unit's texts may hold any) become
// U+FFFD instead of failing. indent -1: one line.
std::string DumpJson(const Json& value, int indent = -1);

// The whole document for a block the connect sequence filled; texts decoded
// from deviceCharset.
Json ExportSettings(const model::ParamBlock& block, const std::string& deviceCharset);

// A device text as the document holds it: the decoded text, or {"hex": ...}.
Json DeviceTextJson(const std::string& bytes, const std::string& deviceCharset);

struct ApplyOptions {
  bool wholeFile = true;  // format, version and model must be present and right
  bool force = false;     // accept a file made for another model
  // The block is the file's own model, not a unit's report: a number the
  // lists do not hold may still be the unit's own value, so it passes here
  // and the unit's check decides.
  bool withoutUnit = false;
  std::string deviceCharset;  // the code page texts are encoded to
};

struct ApplyResult {
  bool ok = false;
  std::string error;               // why the document is refused
  std::vector<std::string> notes;  // what is left out (groups the unit does not report)
  int fieldsPut = 0;               // fields put into the block
  int fieldsLeftOut = 0;           // fields of groups or rows the unit does not have
};

// Checks the document (keys, types, values the window's controls can hold)
// and puts its fields into *block, which holds what the unit reported. On a
// refusal the block may be partly changed; the caller then sends nothing.
ApplyResult ApplySettingsDocument(const Json& document, const ApplyOptions& options,
                                  model::ParamBlock* block);

// FIELD=VALUE (e.g. "ping.timeout=2.5", "buzzer.DI1.linked=true") as a
// document of that one field, merged into *document. False with *error for an
// unknown field or a value of the wrong kind.
bool AddFieldAssignment(const std::string& assignment, Json* document, std::string* error);

// The block the unit should report after storing `message` (a composed
// settings write): `before` with the message's pairs applied.
model::ParamBlock ExpectedAfterWrite(const model::ParamBlock& before, const std::string& message);

// Every field whose value differs, as "path: expected X, reads back Y".
std::vector<std::string> DiffSettings(const Json& expected, const Json& actual);

}  // namespace vantrel::cli
