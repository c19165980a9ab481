#pragma once
// The sound manager's interface clips by what they are: indices into its `AudioClips`, which
// the autoload scene fills in this order. Clips 0 and 1 are the two shock sounds, picked by a
// model's `NumOfClip` and played on the shock source; clips 2, 6, 7 and 8 are in the array
// but nothing plays them. Scene data and the driver keep referring to clips by number.

enum class EffectClip : int {
  PanelOpen = 3,     // the main-menu panel opening and closing
  Switch = 4,        // a settings switch (sound, vibration, light), the light coming on, a skin choice
  Click = 5,         // an ordinary button: back, settings, continue, a list or model, a language, a part
  LeaveApp = 9,      // a button that leaves the app: more games, share, privacy policy, more apps
  Question = 10,     // a panel that asks something: camera permission, rate us, tell us why
  ColorPicker = 11,  // the colour-picker button
};
