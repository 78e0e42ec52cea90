# The examples: the embedding example's output against its expected file, and the README's
# excerpt of it against the source, so that neither can drift from the code.
if(TARGET quorvel-embedding)
    add_test(NAME example.embedding
        COMMAND "${CMAKE_COMMAND}"
            "-DPROGRAM=$<TARGET_FILE:quorvel-embedding>"
            "-DEXPECTED=${PROJECT_SOURCE_DIR}/examples/embedding/expected.txt"
            "-DSOURCE=${PROJECT_SOURCE_DIR}/examples/embedding/main.cpp"
            "-DREADME=${PROJECT_SOURCE_DIR}/README.md"
            -P "${CMAKE_CURRENT_LIST_DIR}/examples/runEmbedding.cmake")
endif()
