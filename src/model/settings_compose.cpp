/*
 * Composes the settings message as key and value lines, one section for each capability flag set,
 * in the order buzzer, PING, NTP. Each value is checked or converted just before it is appended,
 * and the first refusal returns a fresh result, so a half-built message never reaches the caller.
 * List positions become wire values in the small helpers, which fall back to what the device last
 * reported.
 */
#include "model/settings_compose.h"

#include <algorithm>

#include "model/units.h"

namespace vantrel::model {

namespace {

void AppendLine(std::string& message, std::string_view line) {
  message.append(line);
  message.append("\r\n");
}

void AppendPair(std::string& message, const std::string& key, std::string_view value) {
  AppendLine(message, key);
  AppendLine(message, value);
}

// Takes int values as well, which widen to 64 bits, so modes and durations share one path.
void AppendPair(std::string& message, const std::string& key, std::int64_t value) {
  AppendPair(message, key, std::to_string(value));
}

// The link mode on the wire: 0 not linked, 1 continuous, 2 for the set time.
int LinkMode(const LinkRow& row) {
  // An unlinked row gives 0 even with timed set, so its seconds text is never checked.
  if (!row.linked) {
    return 0;
  }
  return row.timed ? 2 : 1;
}

// Entry 0 ("全DO") is 99, entry k is k - 1.
int PingTargetValue(const ParamBlock& block) {
  int entries = static_cast<int>(block.targetDoEntries.size());
  // The bound is the list as last built, not the model's count. Entry 3 ("DO3") sends 2; with no
  // selection, a reported 7 goes back as 7.
  if (block.pingTarget >= 0 && block.pingTarget < entries) {
    return block.pingTarget == 0 ? kAllOutputsValue : block.pingTarget - 1;
  }
  return block.reportedPingTarget.value_or(kAllOutputsValue);
}

int PingActionValue(const ParamBlock& block) {
  if (block.pingAction >= 0 && block.pingAction < kPingActionCount) {
    return block.pingAction;
  }
  return block.reportedPingAction.value_or(0);
}

// Both limits are accepted: 100 ms and 180000 ms pass for the buzzer.
bool InRange(std::int64_t ms, std::int64_t least, std::int64_t most) {
  return ms >= least && ms <= most;
}

SettingsWriteResult Refused(const std::string& text, const std::string& field) {
  return {false, {}, text, field};
}

SettingsWriteResult LineBreakRefused(const std::string& label, const std::string& field) {
  return Refused(label + " に改行が含まれています。改行を取り除いてください。", field);
}

}  // namespace

// Trimming comes first, so a CR LF at either end does no harm: "host\r\n" passes, "a\r\nb" does
// not.
bool SplitsMessageLine(std::string_view text) {
  return TrimBlanks(text).find("\r\n") != std::string_view::npos;
}

SettingsWriteResult ComposeSettingsWrite(const ParamBlock& block) {
  SettingsWriteResult result;
  std::string& message = result.message;

  if (block.capabilities & CAP_BUZZER) {
    const ModelEntry& entry = ModelRow(block.modelIndex);
    // The cap keeps the loop inside linkRows, should a model ever have more rows than slots.
    int rows = std::min(LinkRowCount(entry), kLinkRowSlots);
    for (int i = 0; i < rows; ++i) {
      const LinkRow& row = block.linkRows[i];
      int mode = LinkMode(row);
      std::int64_t ms = BUZZER_DEFAULT_MS;  // whatever the seconds text shows
      if (mode == 2) {
        // The check sees whole tenths: "0.19" becomes 100 and passes, "0.09" becomes 0 and is
        // refused, as is an empty text.
        ms = SecondsTextToMs(row.secondsText);
        if (!InRange(ms, kBuzzerMinMs, kBuzzerMaxMs)) {
          return Refused(kBuzzerRangeText, "buzzer." + RowLabel(entry, i) + ".seconds");
        }
      }
      std::string index = std::to_string(i);
      AppendPair(message, "BZ" + index + "M", mode);
      AppendPair(message, "BZ" + index + "S", ms);
    }
  }

  if (block.capabilities & CAP_PING) {
    for (int j = 1; j <= 4; ++j) {
      const std::string& host = block.pingHost[j - 1];
      if (SplitsMessageLine(host)) {
        return LineBreakRefused("送信先" + std::to_string(j), "ping.host" + std::to_string(j));
      }
      AppendPair(message, "PING" + std::to_string(j), TrimBlanks(host));
    }
    // Both texts are converted first, but the timeout is checked first, so its message wins when
    // both are out of range.
    std::int64_t timeout = SecondsTextToMs(block.pingTimeoutText);
    std::int64_t interval = SecondsTextToMs(block.pingIntervalText);
    if (!InRange(timeout, kPingDurationMinMs, kPingDurationMaxMs)) {
      return Refused(kPingTimeoutRangeText, "ping.timeout");
    }
    if (!InRange(interval, kPingDurationMinMs, kPingDurationMaxMs)) {
      return Refused(kPingIntervalRangeText, "ping.interval");
    }
    AppendPair(message, "PINGTO", timeout);
    AppendPair(message, "PINGCY", interval);
    // The text goes out as the number read from its start: "3x" sends 3, an empty text 0.
    AppendPair(message, "PINGNG", ReadInteger(TrimBlanks(block.pingErrorCountText)));
    AppendPair(message, "PINGDO", PingTargetValue(block));
    AppendPair(message, "PINGAC", PingActionValue(block));
  }

  if (block.capabilities & CAP_NTP) {
    for (int k = 1; k <= 3; ++k) {
      const std::string& server = block.ntpServer[k - 1];
      if (SplitsMessageLine(server)) {
        return LineBreakRefused("NTPサーバ " + std::to_string(k), "ntp.server" + std::to_string(k));
      }
      AppendPair(message, "NTP" + std::to_string(k), TrimBlanks(server));
    }
  }

  message.append("NORESET\r\nEND\r\n");
  // Set only here, so every early return leaves ok false.
  result.ok = true;
  return result;
}

}  // namespace vantrel::model
