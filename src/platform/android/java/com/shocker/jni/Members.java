package com.shocker.jni;

import java.lang.reflect.Constructor;
import java.lang.reflect.Executable;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;

/**
 * The native bridge's help with Java's declarations: which method, constructor or field a
 * call by name with typed arguments means, as a JNI signature. The arguments arrive as kinds
 * ("Z" boolean, "I" int, "J" long, "F" float, "[J" long[], "T" String, "[T" String[], "L"
 * object) with the object arguments themselves beside them (null elsewhere).
 */
public final class Members {
    public static final int METHOD = 0;
    public static final int STATIC_METHOD = 1;
    public static final int CONSTRUCTOR = 2;
    public static final int STATIC_FIELD = 3;

    private Members() {}

    /** The JNI signature of the member; NoSuchMethodError or NoSuchFieldError naming it when there is none. */
    public static String signature(Class<?> owner, int kind, String name, String[] kinds, Object[] objects) {
        if (kind == STATIC_FIELD) {
            Field f;
            try {
                f = owner.getField(name);
            } catch (NoSuchFieldException e) {
                throw new NoSuchFieldError("no static field " + name + " in " + owner.getName());
            }
            if (!Modifier.isStatic(f.getModifiers())) {
                throw new NoSuchFieldError(name + " in " + owner.getName() + " is not static");
            }
            return descriptor(f.getType());
        }
        List<Executable> candidates = new ArrayList<>();
        if (kind == CONSTRUCTOR) {
            for (Constructor<?> c : owner.getConstructors()) candidates.add(c);
        } else {
            for (Method m : owner.getMethods()) {
                if (m.getName().equals(name) && Modifier.isStatic(m.getModifiers()) == (kind == STATIC_METHOD)) candidates.add(m);
            }
        }
        Executable best = null;
        int bestScore = -1;
        for (Executable e : candidates) {
            int score = score(e.getParameterTypes(), kinds, objects);
            if (score > bestScore) {
                best = e;
                bestScore = score;
            }
        }
        if (best == null) {
            // Methods of the name on the other side of static, for a call made on the wrong one.
            List<Executable> others = new ArrayList<>();
            if (kind != CONSTRUCTOR) {
                for (Method m : owner.getMethods()) {
                    if (m.getName().equals(name) && Modifier.isStatic(m.getModifiers()) != (kind == STATIC_METHOD)) others.add(m);
                }
            }
            throw new NoSuchMethodError(missing(owner, kind, name, kinds, objects, candidates, others));
        }
        StringBuilder sig = new StringBuilder("(");
        for (Class<?> p : best.getParameterTypes()) sig.append(descriptor(p));
        sig.append(')');
        sig.append(best instanceof Method ? descriptor(((Method) best).getReturnType()) : "V");
        return sig.toString();
    }

    /** "java.lang.IllegalStateException: the message"; the class alone when there is no message. */
    public static String describe(Throwable t) {
        String message = t.getMessage();
        return message == null ? t.getClass().getName() : t.getClass().getName() + ": " + message;
    }

    /** The class's name as Java spells it. */
    public static String nameOf(Object o) {
        return o instanceof Class ? ((Class<?>) o).getName() : o.getClass().getName();
    }

    // How well the parameters take the arguments: -1 not at all, more for more exact matches.
    private static int score(Class<?>[] params, String[] kinds, Object[] objects) {
        if (params.length != kinds.length) return -1;
        int score = 0;
        for (int i = 0; i < params.length; ++i) {
            Class<?> p = params[i];
            Class<?> exact = exactClass(kinds[i]);
            if (exact != null) {
                if (p == exact) score += 2;
                else if (!exact.isPrimitive() && p.isAssignableFrom(exact)) score += 1;
                else return -1;
            } else {
                Object o = objects[i];
                if (p.isPrimitive()) return -1;
                if (o == null) score += 1;
                else if (p == o.getClass()) score += 2;
                else if (p.isInstance(o)) score += 1;
                else return -1;
            }
        }
        return score;
    }

    private static Class<?> exactClass(String kind) {
        switch (kind) {
            case "Z": return boolean.class;
            case "I": return int.class;
            case "J": return long.class;
            case "F": return float.class;
            case "[J": return long[].class;
            case "T": return String.class;
            case "[T": return String[].class;
            default: return null;
        }
    }

    private static String spell(String kind, Object object) {
        switch (kind) {
            case "Z": return "boolean";
            case "I": return "int";
            case "J": return "long";
            case "F": return "float";
            case "[J": return "long[]";
            case "T": return "String";
            case "[T": return "String[]";
            default: return object == null ? "null" : object.getClass().getName();
        }
    }

    private static String missing(Class<?> owner, int kind, String name, String[] kinds, Object[] objects,
                                  List<Executable> candidates, List<Executable> others) {
        StringBuilder b = new StringBuilder("no ");
        b.append(kind == CONSTRUCTOR ? "constructor " : kind == STATIC_METHOD ? "static method " : "method ");
        String shown = kind == CONSTRUCTOR ? owner.getSimpleName() : name;
        b.append(shown).append('(');
        for (int i = 0; i < kinds.length; ++i) b.append(i == 0 ? "" : ", ").append(spell(kinds[i], objects[i]));
        b.append(") in ").append(owner.getName());
        if (!candidates.isEmpty()) {
            b.append("; it has ");
            list(b, shown, candidates);
        } else if (!others.isEmpty()) {
            b.append(kind == STATIC_METHOD ? "; it has the instance method " : "; it has the static method ");
            list(b, shown, others);
        }
        return b.toString();
    }

    private static void list(StringBuilder b, String shown, List<Executable> members) {
        for (int i = 0; i < members.size(); ++i) {
            b.append(i == 0 ? "" : ", ").append(shown).append('(');
            Class<?>[] ps = members.get(i).getParameterTypes();
            for (int j = 0; j < ps.length; ++j) b.append(j == 0 ? "" : ", ").append(ps[j].getSimpleName());
            b.append(')');
        }
    }

    private static String descriptor(Class<?> c) {
        if (c == void.class) return "V";
        if (c == boolean.class) return "Z";
        if (c == byte.class) return "B";
        if (c == char.class) return "C";
        if (c == short.class) return "S";
        if (c == int.class) return "I";
        if (c == long.class) return "J";
        if (c == float.class) return "F";
        if (c == double.class) return "D";
        if (c.isArray()) return c.getName().replace('.', '/');
        return "L" + c.getName().replace('.', '/') + ";";
    }
}
