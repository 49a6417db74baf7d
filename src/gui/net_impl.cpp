// Asio's and Beast's own compiled code, once for the whole program: the transport's files
// are built with BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION, so
// that each of them does not compile it again.
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
