@Retention(RUNTIME) public @interface Ann { String value() default ""; int[] n() default {1}; }
