package com.shocker.phone;

import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.hardware.camera2.CameraManager;
import android.os.Vibrator;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * The phone on the desktop: the services the app reaches, the apps that take its intents,
 * and the record of everything it was asked. The native side reads the record back through
 * the static methods below, and sets the phone's faults through them.
 */
public final class Phone {
    public static final String STORE_PACKAGE = "com.android.vending";
    public static final String STORE_MAIN_ACTIVITY = "com.google.android.finsky.activities.MainActivity";

    public static final int TORCH_OK = 0;
    public static final int TORCH_NO_FLASH = 1;
    public static final int TORCH_IN_USE = 2;

    private static final Object lock = new Object();

    // What the phone has.
    private static boolean storeApp = true;
    private static boolean intentHandlers = true;
    private static int torchFault = TORCH_OK;

    // What it was asked.
    private static final TreeMap<String, Boolean> torch = new TreeMap<>();
    private static int torchSwitches;
    private static boolean vibrating;
    private static long[] waveform;
    private static int waveformRepeat = -1;
    private static long oneShotLeft;  // nanoseconds a waveform that does not repeat still plays
    private static int vibrateCalls;
    private static int cancelCalls;
    private static final List<Intent> activities = new ArrayList<>();
    private static final List<String[]> hostCalls = new ArrayList<>();

    public static final Vibrator vibrator = new Vibrator();
    public static final CameraManager camera = new CameraManager();

    static {
        reset();
    }

    private Phone() {}

    /** A fresh phone: a back camera with a flash unit, a front one without, nothing asked yet. */
    public static void reset() {
        synchronized (lock) {
            storeApp = true;
            intentHandlers = true;
            torchFault = TORCH_OK;
            torch.clear();
            torch.put("0", false);
            torch.put("1", false);
            torchSwitches = 0;
            vibrating = false;
            waveform = null;
            waveformRepeat = -1;
            oneShotLeft = 0;
            vibrateCalls = 0;
            cancelCalls = 0;
            activities.clear();
            hostCalls.clear();
        }
    }

    // ------------------------------------------------------------ faults

    public static void setStoreApp(boolean installed) { synchronized (lock) { storeApp = installed; } }
    public static void setIntentHandlers(boolean present) { synchronized (lock) { intentHandlers = present; } }
    public static void setTorchFault(int fault) { synchronized (lock) { torchFault = fault; } }

    // ------------------------------------------------------------ the services' side

    public static String[] cameraIds() {
        synchronized (lock) { return torch.keySet().toArray(new String[0]); }
    }

    public static void setTorch(String cameraId, boolean on) throws android.hardware.camera2.CameraAccessException {
        synchronized (lock) {
            if (cameraId == null) throw new IllegalArgumentException("cameraId was null");
            if (!torch.containsKey(cameraId)) throw new IllegalArgumentException("No camera with id \"" + cameraId + "\"");
            boolean flash = cameraId.equals("0") && torchFault != TORCH_NO_FLASH;
            if (!flash) throw new IllegalArgumentException("Camera \"" + cameraId + "\" does not have a flash unit");
            if (torchFault == TORCH_IN_USE) {
                throw new android.hardware.camera2.CameraAccessException(
                    android.hardware.camera2.CameraAccessException.CAMERA_IN_USE,
                    "setTorchMode: Torch for camera \"" + cameraId + "\" is not available due to an existing camera user");
            }
            torch.put(cameraId, on);
            ++torchSwitches;
        }
    }

    public static void vibrate(long[] timings, int repeat) {
        synchronized (lock) {
            ++vibrateCalls;
            waveform = timings.clone();
            waveformRepeat = repeat;
            vibrating = true;
            long total = 0;
            for (long t : timings) total += t;
            oneShotLeft = repeat < 0 ? total * 1_000_000L : 0;
        }
    }

    /** The phone's clock: a waveform that does not repeat stops when it has played. */
    public static void advance(long nanoseconds) {
        synchronized (lock) {
            if (!vibrating || waveform == null || waveformRepeat >= 0) return;
            oneShotLeft -= nanoseconds;
            if (oneShotLeft <= 0) {
                vibrating = false;
                oneShotLeft = 0;
            }
        }
    }

    public static void cancelVibration() {
        synchronized (lock) {
            ++cancelCalls;
            vibrating = false;
            oneShotLeft = 0;
        }
    }

    public static void hostCall(String method, Object... args) {
        String[] call = new String[args.length + 1];
        call[0] = method;
        for (int i = 0; i < args.length; ++i) {
            Object a = args[i];
            call[i + 1] = a instanceof Boolean ? "b:" + a : "s:" + a;
        }
        synchronized (lock) { hostCalls.add(call); }
    }

    /** Starts the intent if an app on the phone takes it; the started intent is kept as it is now. */
    public static void startActivity(Intent intent) {
        synchronized (lock) {
            resolve(intent);
            activities.add(new Intent(intent));
        }
    }

    private static String schemeOf(String address) {
        if (address == null) return "";
        int colon = address.indexOf(':');
        return colon < 0 ? "" : address.substring(0, colon).toLowerCase(java.util.Locale.ROOT);
    }

    private static void resolve(Intent intent) {
        ActivityNotFoundException notFound = new ActivityNotFoundException("No Activity found to handle " + intent);
        if (!intentHandlers) throw notFound;
        String scheme = intent.getData() == null ? "" : schemeOf(intent.getData().toString());
        String pkg = intent.getPackage();
        String classPackage = intent.getComponentPackage();
        String className = intent.getComponentClass();
        boolean forStore = STORE_PACKAGE.equals(pkg) || STORE_PACKAGE.equals(classPackage) || scheme.equals("market");
        if (forStore) {
            if (!storeApp) throw notFound;
            if (pkg != null && !pkg.equals(STORE_PACKAGE)) throw notFound;
            if (className != null && (!STORE_PACKAGE.equals(classPackage) || !className.equals(STORE_MAIN_ACTIVITY))) throw notFound;
            return;
        }
        // Only the store app can be named; every other app is found by what it views.
        if (pkg != null || className != null) throw notFound;
        String action = intent.getAction() == null ? "" : intent.getAction();
        if (action.equals(Intent.ACTION_CHOOSER)) {
            if (!intent.hasExtra(Intent.EXTRA_INTENT)) throw notFound;
            return;
        }
        if (action.equals(Intent.ACTION_VIEW) && (scheme.equals("http") || scheme.equals("https") || scheme.equals("mailto"))) return;
        if (action.equals(Intent.ACTION_SENDTO) && scheme.equals("mailto")) return;
        if (action.equals(Intent.ACTION_SEND) && intent.getType() != null) return;
        if (action.equals(android.provider.Settings.ACTION_WIFI_SETTINGS)) return;
        throw notFound;
    }

    // ------------------------------------------------------------ the record, read back

    /** "id=1" for a lit torch, "id=0" for a dark one, by camera id. */
    public static String[] torchStates() {
        synchronized (lock) {
            List<String> out = new ArrayList<>();
            for (Map.Entry<String, Boolean> e : torch.entrySet()) out.add(e.getKey() + "=" + (e.getValue() ? "1" : "0"));
            return out.toArray(new String[0]);
        }
    }
    public static int torchSwitches() { synchronized (lock) { return torchSwitches; } }
    public static boolean vibrating() { synchronized (lock) { return vibrating; } }
    public static boolean hasWaveform() { synchronized (lock) { return waveform != null; } }
    public static long[] waveformTimings() { synchronized (lock) { return waveform == null ? new long[0] : waveform.clone(); } }
    public static int waveformRepeat() { synchronized (lock) { return waveformRepeat; } }
    public static int vibrateCalls() { synchronized (lock) { return vibrateCalls; } }
    public static int cancelCalls() { synchronized (lock) { return cancelCalls; } }
    public static int activityCount() { synchronized (lock) { return activities.size(); } }
    /** The started intent's fields, one "name\tvalue" a line (see Intent.describeFields). */
    public static String[] activity(int index) { synchronized (lock) { return activities.get(index).describeFields(); } }
    public static int hostCallCount() { synchronized (lock) { return hostCalls.size(); } }
    /** The method's name, then each argument as "s:text" or "b:true". */
    public static String[] hostCall(int index) { synchronized (lock) { return hostCalls.get(index).clone(); } }
}
