// Faults in the program's own use of the dialog layer: a control ID that no
// row of the table has, a call for another kind of control than the ID's,
// a posted body of another type than its route takes. A debug build stops at
// the first, naming it; a release build goes on, the call doing nothing, as
// the layer's comments say.
#pragma once

namespace vantrel::ui {

// `sound`; when it is false a debug build writes "dialog layer: <call>:
// <fault> <number>" to stderr and aborts.
bool CheckedCall(bool sound, const char* call, const char* fault, long number);

inline constexpr const char* kNoSuchControl = "no row of the table has control";
inline constexpr const char* kOtherKind = "the call is for another kind of control than";

}  // namespace vantrel::ui
