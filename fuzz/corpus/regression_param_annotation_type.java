@Retention(RUNTIME) public @interface Cnn { String value(lic @interface Cnn { String value() default ""; int[] n()ссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссссс}
