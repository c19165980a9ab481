package android.provider;

/** The system settings screens an app can open. */
public final class Settings {
    public static final String ACTION_WIFI_SETTINGS = "android.settings.WIFI_SETTINGS";

    private Settings() {}
}
