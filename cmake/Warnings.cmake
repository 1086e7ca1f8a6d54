# House warnings: every target of the project builds clean with these.
add_compile_options(-Wall -Wextra)
