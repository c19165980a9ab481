package android.content;

import android.net.Uri;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * A request to start another screen: an action, data, a type, the app or screen it names,
 * and extras. Every setter changes this intent and returns it. As on a phone, setting the
 * data clears the type and setting the type clears the data.
 */
public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_SENDTO = "android.intent.action.SENDTO";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
    public static final String EXTRA_TITLE = "android.intent.extra.TITLE";

    private String action;
    private Uri data;
    private String type;
    private String pkg;
    private String componentPackage;
    private String componentClass;
    private final TreeMap<String, Object> extras = new TreeMap<>();

    public Intent() {}

    public Intent(String action) { this.action = action; }

    /** A copy; a chooser's target intent is copied too. */
    public Intent(Intent o) {
        action = o.action;
        data = o.data;
        type = o.type;
        pkg = o.pkg;
        componentPackage = o.componentPackage;
        componentClass = o.componentClass;
        for (Map.Entry<String, Object> e : o.extras.entrySet()) {
            Object v = e.getValue();
            extras.put(e.getKey(), v instanceof Intent ? new Intent((Intent) v) : v);
        }
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        if (target == null) throw new NullPointerException("createChooser with a null intent");
        Intent chooser = new Intent(ACTION_CHOOSER);
        chooser.extras.put(EXTRA_INTENT, new Intent(target));
        if (title != null) chooser.extras.put(EXTRA_TITLE, title.toString());
        return chooser;
    }

    public Intent setAction(String action) { this.action = action; return this; }
    public Intent setData(Uri data) { this.data = data; this.type = null; return this; }
    public Intent setType(String type) { this.type = type; this.data = null; return this; }
    public Intent setPackage(String packageName) { this.pkg = packageName; return this; }
    public Intent setClassName(String packageName, String className) {
        componentPackage = packageName;
        componentClass = className;
        return this;
    }
    public Intent putExtra(String name, String value) { extras.put(name, value); return this; }

    public String getAction() { return action; }
    public Uri getData() { return data; }
    public String getType() { return type; }
    public String getPackage() { return pkg; }
    public String getComponentPackage() { return componentPackage; }
    public String getComponentClass() { return componentClass; }
    public boolean hasExtra(String name) { return extras.containsKey(name); }

    /**
     * The intent's fields, one "name\tvalue" a line: action, data, type, package,
     * classPackage and class when set, then "extra\tNAME\tTEXT" per text extra and, per
     * intent extra, "intent\tNAME" followed by that intent's lines and "end".
     */
    public String[] describeFields() {
        List<String> out = new ArrayList<>();
        describe(out);
        return out.toArray(new String[0]);
    }

    private void describe(List<String> out) {
        if (action != null) out.add("action\t" + action);
        if (data != null) out.add("data\t" + data);
        if (type != null) out.add("type\t" + type);
        if (pkg != null) out.add("package\t" + pkg);
        if (componentClass != null) {
            out.add("classPackage\t" + (componentPackage == null ? "" : componentPackage));
            out.add("class\t" + componentClass);
        }
        for (Map.Entry<String, Object> e : extras.entrySet()) {
            if (e.getValue() instanceof Intent) {
                out.add("intent\t" + e.getKey());
                ((Intent) e.getValue()).describe(out);
                out.add("end");
            } else {
                out.add("extra\t" + e.getKey() + "\t" + e.getValue());
            }
        }
    }

    /** The short form: "Intent { act=... dat=... typ=... pkg=... cmp=... (has extras) }". */
    @Override public String toString() {
        StringBuilder b = new StringBuilder("Intent {");
        if (action != null) b.append(" act=").append(action);
        if (data != null) b.append(" dat=").append(data);
        if (type != null) b.append(" typ=").append(type);
        if (pkg != null) b.append(" pkg=").append(pkg);
        if (componentClass != null) b.append(" cmp=").append(componentPackage).append('/').append(componentClass);
        if (!extras.isEmpty()) b.append(" (has extras)");
        return b.append(" }").toString();
    }
}
