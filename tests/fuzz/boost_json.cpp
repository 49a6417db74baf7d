// The whole of Boost.JSON, compiled here with the fuzz targets' instrumentation.
#include <boost/json/src.hpp>
