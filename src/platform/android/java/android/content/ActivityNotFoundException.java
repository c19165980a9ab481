package android.content;

/** No app on the phone takes the intent. */
public class ActivityNotFoundException extends RuntimeException {
    public ActivityNotFoundException(String message) { super(message); }
}
