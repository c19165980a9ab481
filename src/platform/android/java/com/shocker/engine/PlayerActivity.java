package com.shocker.engine;

import android.content.Intent;
import com.shocker.phone.Phone;

/**
 * The engine's player activity, which is also the app's host activity: the services, the
 * start of other screens, and the methods the game calls by name. Each host method returns
 * nothing and takes no argument, one text or one boolean; it is recorded as it was called.
 */
public class PlayerActivity {
    public static PlayerActivity currentActivity = new PlayerActivity();

    public Object getSystemService(String name) {
        if ("vibrator".equals(name)) return Phone.vibrator;
        if ("camera".equals(name)) return Phone.camera;
        return null;  // an unknown service
    }

    public void startActivity(Intent intent) {
        if (intent == null) throw new NullPointerException("startActivity with a null intent");
        Phone.startActivity(intent);
    }

    public void ShowBanner(String x) { Phone.hostCall("ShowBanner", x); }
    public void HideBanner(String x) { Phone.hostCall("HideBanner", x); }
    public void ShowInterstitial() { Phone.hostCall("ShowInterstitial"); }
    public void ShowStartInterstital() { Phone.hostCall("ShowStartInterstital"); }
    public void HaveWW(String x) { Phone.hostCall("HaveWW", x); }
    public void ShowVideo(String which) { Phone.hostCall("ShowVideo", which); }
    public void ShowExitPanel() { Phone.hostCall("ShowExitPanel"); }
    public void Share() { Phone.hostCall("Share"); }
    public void MoreGames() { Phone.hostCall("MoreGames"); }
    public void Rate() { Phone.hostCall("Rate"); }
    public void openPrivacyPolicy() { Phone.hostCall("openPrivacyPolicy"); }
    public void FlurryCall(String what) { Phone.hostCall("FlurryCall", what); }
    public void FlurryCall2(String what) { Phone.hostCall("FlurryCall2", what); }
    public void SendNotif(String what) { Phone.hostCall("SendNotif", what); }
    public void moveToBack(String x) { Phone.hostCall("moveToBack", x); }
    public void LevelComplete(String level) { Phone.hostCall("LevelComplete", level); }
    public void Vibrate(boolean what) { Phone.hostCall("Vibrate", what); }
    public void FlashLight(boolean what) { Phone.hostCall("FlashLight", what); }
}
