// How reading a settings file (".st1", ".st2") ended. The readers report nothing: the caller
// shows the message its front end gives for the status, once.
#pragma once

namespace plovik {

enum class SettingsReadStatus {
  kRead,        ///< every value taken
  kCannotOpen,  ///< missing or unreadable; nothing changed
  kDamaged,     ///< shorter than its values; each reader says what it then keeps
};

}  // namespace plovik
