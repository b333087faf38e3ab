/*
 * One switch picks the text; 0 has its own case because the generic category describes that value
 * as success, and a value without a case, even a negative one, still gets that category's text.
 */
#include "ui/window/save_failure_text.h"

#include <cerrno>
#include <system_error>

namespace vantrel::ui {

std::string SaveFailureReason(int error) {
  switch (error) {
    case 0:
      return "原因不明のエラーです。";
    case ENOENT:
      return "保存先のフォルダーが見つかりません。";
    case EROFS:
      return "読み取り専用のファイルシステムには書き込めません。";
    case ENOSPC:
      return "ディスクの空き容量が不足しています。";
    case EACCES:
    case EPERM:
      return "アクセスが拒否されました。";
    case ENOTDIR:
      return "保存先のパスにフォルダーではないものが含まれています。";
    case EFBIG:
      return "ファイルが大きすぎます。";
    default:
      return std::generic_category().message(error);
  }
}

}  // namespace vantrel::ui
