package android.hardware.camera2;

/** The camera cannot be used now, with the reason as a code. */
public class CameraAccessException extends Exception {
    public static final int CAMERA_IN_USE = 4;
    private final int reason;

    public CameraAccessException(int reason, String message) {
        super("CAMERA_IN_USE (" + reason + "): " + message);
        this.reason = reason;
    }

    public final int getReason() { return reason; }
}
