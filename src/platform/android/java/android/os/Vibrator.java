package android.os;

import com.shocker.phone.Phone;

/** The vibrator service: plays an effect until it ends or is cancelled. */
public class Vibrator {
    public void vibrate(VibrationEffect effect) {
        if (effect == null) throw new NullPointerException("vibrate with a null effect");
        Phone.vibrate(effect.timings(), effect.repeatIndex());
    }

    public void cancel() {
        Phone.cancelVibration();
    }
}
